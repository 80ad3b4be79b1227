#!/usr/bin/python3
"""The game's music: three looping themes and two stings, as scores.

    music.py OUTDIR      writes OUTDIR/NAME.mid for every piece
    music.py --list      prints one line per piece: NAME loop|once SAMPLES
                         (the length the rendered file must have)

Scores are written here as notes on a beat grid and saved as General MIDI
with mido; scripts/assets/render-sounds.sh renders them with fluidsynth. A theme
is written three times over: the renderer keeps the middle pass, whose
start already carries the echoes of the pass before it, so the file's end
runs on into its start without a seam. Each tempo gives a whole number of
samples per beat at 44.1 kHz and of microseconds per beat in MIDI, so the
loop length is exact.
"""
import sys

import mido

RATE = 44100
TICKS = 480            # per beat
LOOP_PASSES = 3
STING_TAIL_BEATS = 4   # silence after a sting for its last notes to ring out

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C4' = 60, 'F#3', 'Bb2'."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def chord(names):
    return [note(n) for n in names.split()]


class Part:
    """One instrument on one MIDI channel: notes at beats."""

    def __init__(self, channel, program, volume, reverb=40, pan=64):
        self.channel, self.program = channel, program
        self.volume, self.reverb, self.pan = volume, reverb, pan
        self.notes = []  # (start beat, length beats, pitch, velocity)

    def add(self, start, length, pitches, velocity=90):
        if isinstance(pitches, str):
            pitches = chord(pitches)
        elif isinstance(pitches, int):
            pitches = [pitches]
        for p in pitches:
            self.notes.append((start, length, p, velocity))


class Piece:
    def __init__(self, name, bpm, beats, loop):
        assert (60_000_000 % bpm == 0) and (RATE * 60 % bpm == 0), "tempo must give whole units"
        self.name, self.bpm, self.beats, self.loop = name, bpm, beats, loop
        self.parts = []

    def part(self, *args, **kwargs):
        p = Part(*args, **kwargs)
        self.parts.append(p)
        return p

    def samples_per_beat(self):
        return RATE * 60 // self.bpm

    def length_samples(self):
        beats = self.beats if self.loop else self.beats + STING_TAIL_BEATS
        return beats * self.samples_per_beat()

    def midi(self):
        passes = LOOP_PASSES if self.loop else 1
        total_beats = self.beats * passes + (0 if self.loop else STING_TAIL_BEATS)
        out = mido.MidiFile(type=1, ticks_per_beat=TICKS)
        tempo = mido.MidiTrack()
        tempo.append(mido.MetaMessage("set_tempo", tempo=60_000_000 // self.bpm, time=0))
        tempo.append(mido.MetaMessage("end_of_track", time=total_beats * TICKS))
        out.tracks.append(tempo)
        for part in self.parts:
            events = []
            for k in range(passes):
                for start, length, pitch, velocity in part.notes:
                    on = round((start + k * self.beats) * TICKS)
                    off = round((start + length + k * self.beats) * TICKS) - 1
                    events.append((on, 1, pitch, velocity))
                    events.append((off, 0, pitch, 0))
            events.sort()
            track = mido.MidiTrack()
            ch = part.channel
            if ch != 9:
                track.append(mido.Message("program_change", channel=ch, program=part.program, time=0))
            for control, value in ((7, part.volume), (91, part.reverb), (93, 0), (10, part.pan)):
                track.append(mido.Message("control_change", channel=ch, control=control,
                                          value=value, time=0))
            now = 0
            for tick, is_on, pitch, velocity in events:
                kind = "note_on" if is_on else "note_off"
                track.append(mido.Message(kind, channel=ch, note=pitch, velocity=velocity,
                                          time=tick - now))
                now = tick
            track.append(mido.MetaMessage("end_of_track", time=total_beats * TICKS - now))
            out.tracks.append(track)
        return out


# General MIDI programs (0-based) and drum keys used below.
PIANO, CELESTA, VIBES = 0, 8, 11
FINGER_BASS, SYNTH_BASS, SYNTH_BASS2 = 33, 38, 39
OVERDRIVE, DISTORTION = 29, 30
STRINGS, SYNTH_STRINGS, CHOIR, TIMPANI = 48, 50, 52, 47
TRUMPET, BRASS, SYNTH_BRASS = 56, 61, 62
FLUTE, SQUARE_LEAD, SAW_LEAD = 73, 80, 81
WARM_PAD, HALO_PAD = 89, 94
KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE = 36, 38, 39, 42, 46, 49, 51
LOW_TOM, MID_TOM, HIGH_TOM = 45, 47, 50


def title_theme():
    # Calm and wide: a warm pad, a music-box arpeggio and a slow flute tune
    # over A minor, waiting for the player.
    p = Piece("TitleTheme", 100, 32, loop=True)
    pad = p.part(0, WARM_PAD, 80, reverb=70)
    arp = p.part(1, CELESTA, 70, reverb=70, pan=80)
    bass = p.part(2, FINGER_BASS, 85, reverb=30)
    tune = p.part(3, FLUTE, 78, reverb=80, pan=50)
    chords = ["A3 C4 E4", "F3 A3 C4", "C4 E4 G4", "G3 B3 D4",
              "A3 C4 E4", "F3 A3 C4", "D3 F3 A3", "E3 G#3 B3"]
    roots = ["A2", "F2", "C3", "G2", "A2", "F2", "D2", "E2"]
    for bar, (c, r) in enumerate(zip(chords, roots)):
        b = bar * 4
        pad.add(b, 4, c, 70)
        bass.add(b, 2, r, 80)
        bass.add(b + 2, 1.5, r, 70)
        bass.add(b + 3.5, 0.5, note(r) + 7, 60)
        tones = chord(c)
        pattern = [tones[0] + 12, tones[1] + 12, tones[2] + 12, tones[1] + 24,
                   tones[2] + 12, tones[1] + 12, tones[0] + 24, tones[2] + 12]
        for k, pitch in enumerate(pattern):
            arp.add(b + k * 0.5, 0.5, pitch, 62 if k % 2 else 74)
    melody = [(0, 1.5, "E5"), (1.5, 0.5, "D5"), (2, 2, "C5"),
              (4, 1, "A4"), (5, 1, "C5"), (6, 2, "F5"),
              (8, 1.5, "E5"), (9.5, 0.5, "G5"), (10, 2, "E5"),
              (12, 3, "D5"), (15, 1, "B4"),
              (16, 1.5, "C5"), (17.5, 0.5, "B4"), (18, 2, "A4"),
              (20, 1, "C5"), (21, 1, "F5"), (22, 2, "A5"),
              (24, 1.5, "F5"), (25.5, 0.5, "E5"), (26, 2, "D5"),
              (28, 3, "E5"), (31, 1, "G#4")]
    for start, length, n in melody:
        tune.add(start, length, n, 84)
    return p


def drum_groove(drums, bar, fill=False, crash=False):
    b = bar * 4
    for k in range(8):
        drums.add(b + k * 0.5, 0.25, OPEN_HAT if k == 7 else HAT, 70 if k % 2 else 88)
    for beat in (0, 1.5, 2, 2.75):
        drums.add(b + beat, 0.25, KICK, 112)
    for beat in (1, 3):
        drums.add(b + beat, 0.25, SNARE, 104)
    if crash:
        drums.add(b, 1, CRASH, 100)
    if fill:
        for k, tom in enumerate([HIGH_TOM, HIGH_TOM, MID_TOM, LOW_TOM]):
            drums.add(b + 3 + k * 0.25, 0.25, tom, 96)


def play_theme():
    # Driving E minor: eighth-note synth bass, a square-wave lead, strings
    # and a steady rock groove.
    p = Piece("PlayTheme", 125, 64, loop=True)
    drums = p.part(9, 0, 92, reverb=25)
    bass = p.part(1, SYNTH_BASS, 96, reverb=15)
    strings = p.part(2, SYNTH_STRINGS, 64, reverb=60)
    lead = p.part(3, SQUARE_LEAD, 72, reverb=45, pan=56)
    chords = ["E3 G3 B3", "C3 E3 G3", "D3 F#3 A3", "B2 D3 F#3"] * 2 + \
             ["A2 C3 E3", "C3 E3 G3", "D3 F#3 A3", "B2 D#3 F#3"] * 2
    roots = ["E2", "C2", "D2", "B1"] * 2 + ["A1", "C2", "D2", "B1"] * 2
    for bar in range(16):
        b = bar * 4
        drum_groove(drums, bar, fill=bar % 8 == 7, crash=bar % 8 == 0)
        strings.add(b, 4, chord(chords[bar]), 64)
        r = note(roots[bar])
        for k in range(8):
            bass.add(b + k * 0.5, 0.45, r + (12 if k in (3, 7) else 0), 100 if k % 2 == 0 else 84)
    phrase_a = [(0, 0.5, "B4"), (0.5, 0.5, "E5"), (1, 0.5, "G5"), (1.5, 1, "F#5"),
                (2.5, 0.5, "E5"), (3, 1, "D5"),
                (4, 0.5, "E5"), (4.5, 0.5, "G5"), (5, 1, "C6"), (6, 0.5, "B5"), (6.5, 1.5, "G5"),
                (8, 0.5, "A5"), (8.5, 0.5, "F#5"), (9, 1, "D5"), (10, 0.5, "E5"), (10.5, 1.5, "F#5"),
                (12, 1.5, "D#5"), (13.5, 0.5, "F#5"), (14, 2, "B4")]
    phrase_b = [(0, 1, "E5"), (1, 0.5, "D5"), (1.5, 0.5, "E5"), (2, 2, "C5"),
                (4, 0.5, "E5"), (4.5, 0.5, "G5"), (5, 1.5, "E5"), (6.5, 1.5, "C5"),
                (8, 0.5, "D5"), (8.5, 0.5, "F#5"), (9, 1, "A5"), (10, 1, "G5"), (11, 1, "F#5"),
                (12, 1, "F#5"), (13, 1, "D#5"), (14, 2, "B4")]
    for offset, phrase in ((0, phrase_a), (16, phrase_a), (32, phrase_b), (48, phrase_b)):
        for start, length, n in phrase:
            lead.add(offset + start, length, n, 96)
    return p


def boss_theme():
    # Heavy D minor: distorted power chords, a pounding double kick, brass
    # stabs and a restless saw-lead ostinato.
    p = Piece("BossTheme", 150, 64, loop=True)
    drums = p.part(9, 0, 96, reverb=25)
    guitar = p.part(1, DISTORTION, 70, reverb=25, pan=50)
    bass = p.part(2, FINGER_BASS, 100, reverb=10)
    brass = p.part(3, SYNTH_BRASS, 76, reverb=45, pan=78)
    lead = p.part(4, SAW_LEAD, 62, reverb=45, pan=64)
    roots = ["D2", "D2", "Bb1", "C2", "D2", "D2", "G1", "A1"] * 2
    for bar in range(16):
        b = bar * 4
        r = note(roots[bar])
        for k in range(16):
            drums.add(b + k * 0.25, 0.25, KICK, 104 if k % 4 == 0 else 84)
        for beat in (1, 3):
            drums.add(b + beat, 0.25, SNARE, 112)
        for k in range(4):
            drums.add(b + k, 0.5, RIDE, 80)
        if bar % 4 == 0:
            drums.add(b, 1, CRASH, 104)
        if bar % 8 == 7:
            for k, tom in enumerate([HIGH_TOM, MID_TOM, MID_TOM, LOW_TOM] * 2):
                drums.add(b + 2 + k * 0.25, 0.25, tom, 100)
        for k in range(8):
            power = [r + 12, r + 19, r + 24]
            guitar.add(b + k * 0.5, 0.4, power, 100 if k % 2 == 0 else 80)
            bass.add(b + k * 0.5, 0.45, r, 100)
        if bar % 2 == 1:
            brass.add(b + 2.5, 0.5, [r + 24, r + 27 if bar % 8 != 7 else r + 28, r + 31], 104)
            brass.add(b + 3, 1, [r + 24, r + 27 if bar % 8 != 7 else r + 28, r + 31], 110)
    ostinato = ["D5", "F5", "A5", "F5", "E5", "F5", "D5", "C#5"]
    for bar in range(8, 16):
        b = bar * 4
        shift = {"Bb1": -4, "C2": -2, "G1": -7, "A1": -5}.get(roots[bar], 0)
        for k, n in enumerate(ostinato * 2):
            lead.add(b + k * 0.25, 0.22, note(n) + shift, 90)
    return p


def won_sting():
    # Victory: a trumpet call rising to a held C major chord, timpani roll.
    p = Piece("WonSting", 120, 8, loop=False)
    trumpet = p.part(0, TRUMPET, 100, reverb=60, pan=56)
    brass = p.part(1, BRASS, 90, reverb=60, pan=72)
    strings = p.part(2, STRINGS, 80, reverb=70)
    timp = p.part(3, TIMPANI, 100, reverb=50)
    call = [(0, 1 / 3, "G4"), (1 / 3, 1 / 3, "C5"), (2 / 3, 1 / 3, "E5"),
            (1, 0.75, "G5"), (1.75, 0.25, "E5"), (2, 4, "C6")]
    for start, length, n in call:
        trumpet.add(start, length, n, 110)
    brass.add(1, 1, "E4 G4 C5", 96)
    brass.add(2, 4, "C4 E4 G4 C5", 104)
    strings.add(2, 6, "C3 G3 C4 E4 G4", 84)
    for k in range(16):
        timp.add(2 + k * 0.125, 0.125, note("C3"), 70 + 2 * k)
    timp.add(4, 2, note("C3"), 120)
    return p


def lost_sting():
    # Defeat: a falling line in A minor over dark strings and choir.
    p = Piece("LostSting", 100, 8, loop=False)
    strings = p.part(0, STRINGS, 92, reverb=80)
    choir = p.part(1, CHOIR, 80, reverb=80)
    horn = p.part(2, BRASS, 78, reverb=70, pan=50)
    timp = p.part(3, TIMPANI, 96, reverb=60)
    line = [(0, 1, "E5"), (1, 1, "D5"), (2, 1, "C5"), (3, 1, "B4"), (4, 4, "A4")]
    for start, length, n in line:
        horn.add(start, length, n, 92)
    strings.add(0, 2, "A2 E3 A3 C4", 84)
    strings.add(2, 2, "F2 C3 F3 A3", 84)
    strings.add(4, 4, "A1 A2 E3 A3 C4", 90)
    choir.add(0, 4, "A3 C4 E4", 70)
    choir.add(4, 4, "A3 C4 E4", 76)
    timp.add(4, 1, note("A2"), 110)
    timp.add(0, 1, note("A2"), 90)
    return p


PIECES = [title_theme, play_theme, boss_theme, won_sting, lost_sting]


def main():
    pieces = [make() for make in PIECES]
    if sys.argv[1:] == ["--list"]:
        for piece in pieces:
            print(piece.name, "loop" if piece.loop else "once", piece.length_samples())
        return
    outdir = sys.argv[1]
    for piece in pieces:
        piece.midi().save(f"{outdir}/{piece.name}.mid")


if __name__ == "__main__":
    main()
