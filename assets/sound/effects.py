#!/usr/bin/python3
"""The game's sound effects, synthesised from the recipes below.

    effects.py OUTDIR

writes one 16-bit mono 44.1 kHz WAV per recipe. Only the standard library
is used and every noise source has a fixed seed, so each run writes the
same bytes. Every effect is levelled to the same loudness (the RMS of its
loudest 50 ms) and kept under a common peak, so none stands out of the mix,
and every one starts and ends on silence, so none clicks.
"""
import math
import random
import struct
import sys
import wave

RATE = 44100
LOUDNESS_DB = -15.0   # RMS of the loudest 50 ms window, dBFS
PEAK_DB = -1.0        # no sample above this
EDGE_MS = 2.0         # fade at both ends


# --- building blocks: lists of floats, one per sample ---------------------

def n_samples(seconds):
    return int(round(seconds * RATE))


def curve(n, start, end, power=1.0):
    """start..end over n samples; power > 1 bends towards the end value late."""
    if n <= 1:
        return [float(start)] * n
    return [start + (end - start) * (k / (n - 1)) ** power for k in range(n)]


def glide(n, start, end):
    """Exponential frequency slide, so each octave takes the same time."""
    ratio = end / start
    return [start * ratio ** (k / max(n - 1, 1)) for k in range(n)]


def osc(freqs, shape="sine", phase=0.0):
    out = []
    for f in freqs:
        phase = (phase + f / RATE) % 1.0
        if shape == "sine":
            v = math.sin(2.0 * math.pi * phase)
        elif shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif shape == "pulse25":
            v = 1.0 if phase < 0.25 else -1.0
        elif shape == "saw":
            v = 2.0 * phase - 1.0
        elif shape == "triangle":
            v = 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(signal, cutoffs):
    """One-pole low-pass; cutoffs is a number or one per sample (Hz)."""
    if not isinstance(cutoffs, list):
        cutoffs = [cutoffs] * len(signal)
    out, y = [], 0.0
    for x, fc in zip(signal, cutoffs):
        a = 1.0 - math.exp(-2.0 * math.pi * fc / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [x - l for x, l in zip(signal, low)]


def decay(n, seconds):
    """Exponential fall to about -60 dB after `seconds`."""
    k = math.log(1000.0) / (seconds * RATE)
    return [math.exp(-k * i) for i in range(n)]


def attack_decay(n, attack, hold, release):
    a, h = n_samples(attack), n_samples(hold)
    env = []
    for i in range(n):
        if i < a:
            env.append(i / a)
        elif i < a + h:
            env.append(1.0)
        else:
            t = (i - a - h) / RATE
            env.append(math.exp(-math.log(1000.0) * t / release))
    return env


def mul(*signals):
    out = list(signals[0])
    for s in signals[1:]:
        out = [a * b for a, b in zip(out, s)]
    return out


def mix(*parts):
    """(gain, signal, offset seconds) parts summed into one signal."""
    length = max(n_samples(off) + len(sig) for _, sig, off in parts)
    out = [0.0] * length
    for gain, sig, off in parts:
        start = n_samples(off)
        for i, v in enumerate(sig):
            out[start + i] += gain * v
    return out


def shape_drive(signal, amount):
    """Soft saturation: grit for the heavy hits."""
    norm = math.tanh(amount)
    return [math.tanh(amount * x) / norm for x in signal]


# --- the recipes ----------------------------------------------------------

def shot_rapid():
    # A short bright blip falling an octave: quick enough for 20 a second.
    n = n_samples(0.075)
    tone = osc(glide(n, 1900.0, 950.0), "pulse25")
    body = osc(glide(n, 950.0, 475.0), "triangle")
    env = attack_decay(n, 0.002, 0.012, 0.05)
    return lowpass(mul(mix((0.5, tone, 0), (0.7, body, 0)), env), 7000.0)


def shot_penetrate():
    # A ringing laser zap: a saw sweeping down through a narrow band.
    n = n_samples(0.22)
    saw = osc(glide(n, 2600.0, 320.0), "saw")
    ring = osc(glide(n, 5200.0, 2400.0), "sine")
    env = attack_decay(n, 0.003, 0.03, 0.16)
    zap = mix((0.6, highpass(saw, 300.0), 0), (0.25, ring, 0))
    return lowpass(mul(zap, env), curve(n, 9000.0, 2500.0))


def shot_missile():
    # A launch: a low thump, then a hiss of exhaust opening up and away.
    n = n_samples(0.42)
    thump = mul(osc(glide(n, 140.0, 55.0), "sine"), decay(n, 0.15))
    hiss = lowpass(noise(n, 11), curve(n, 600.0, 5000.0, 0.6))
    hiss = mul(highpass(hiss, 200.0), attack_decay(n, 0.05, 0.1, 0.25))
    whine = mul(osc(glide(n, 400.0, 1200.0), "triangle"), attack_decay(n, 0.04, 0.05, 0.25))
    return mix((1.0, thump, 0), (1.3, hiss, 0), (0.18, whine, 0))


def enemy_hit():
    # A metallic tick: a click of noise over a bright, fast-dying ping.
    n = n_samples(0.11)
    ping = mul(osc([1320.0] * n, "sine"), decay(n, 0.08))
    ping2 = mul(osc([2790.0] * n, "sine"), decay(n, 0.05))
    click = mul(highpass(noise(n, 21), 2000.0), decay(n, 0.02))
    return mix((0.7, ping, 0), (0.35, ping2, 0), (0.6, click, 0))


def enemy_destroyed():
    # A crisp explosion: a noise burst darkening as it dies, a low thud.
    n = n_samples(0.55)
    burst = lowpass(noise(n, 31), glide(n, 6000.0, 300.0))
    burst = mul(burst, attack_decay(n, 0.002, 0.02, 0.45))
    thud = mul(osc(glide(n, 120.0, 40.0), "sine"), decay(n, 0.25))
    crackle = mul(highpass(noise(n, 32), 3000.0), decay(n, 0.12))
    return shape_drive(mix((1.4, burst, 0), (0.9, thud, 0), (0.3, crackle, 0)), 1.6)


def ship_hit():
    # The ship crunched: a heavy, gritty blow and a falling power-down tone.
    n = n_samples(0.8)
    blow = lowpass(noise(n, 41), glide(n, 3000.0, 150.0))
    blow = mul(blow, attack_decay(n, 0.002, 0.05, 0.6))
    down = mul(osc(glide(n, 700.0, 90.0), "square"), attack_decay(n, 0.01, 0.1, 0.6))
    down = lowpass(down, 2500.0)
    thud = mul(osc(glide(n, 90.0, 35.0), "sine"), decay(n, 0.4))
    return shape_drive(mix((1.5, blow, 0), (0.35, down, 0), (1.0, thud, 0)), 2.2)


def base_hit():
    # The base struck: a dull impact and a two-note alarm buzz.
    n1 = n_samples(0.16)
    n = n_samples(0.62)
    impact = mul(lowpass(noise(n, 51), 900.0), decay(n, 0.3))
    boom = mul(osc(glide(n, 80.0, 45.0), "sine"), decay(n, 0.35))
    hi = mul(lowpass(osc([622.0] * n1, "square"), 3000.0), attack_decay(n1, 0.005, 0.12, 0.03))
    lo = mul(lowpass(osc([466.0] * n1, "square"), 3000.0), attack_decay(n1, 0.005, 0.12, 0.03))
    return mix((1.6, impact, 0), (1.0, boom, 0), (0.22, hi, 0.04), (0.22, lo, 0.24))


def warning():
    # The boss warning: a siren rising and falling twice, over a low drone.
    n = n_samples(1.7)
    sweep = []
    for i in range(n):
        t = i / RATE
        cycle = (t / 0.85) % 1.0
        sweep.append(520.0 + 360.0 * math.sin(math.pi * cycle))
    siren = lowpass(osc(sweep, "saw"), 3500.0)
    drone = osc([55.0] * n, "saw")
    drone = lowpass(drone, 400.0)
    env = attack_decay(n, 0.04, 1.45, 0.12)
    return mul(mix((0.5, siren, 0), (0.6, drone, 0)), env)


def boss_hit():
    # A shot on the boss's armour: a low clank with a metallic ring.
    n = n_samples(0.16)
    clank = mul(lowpass(osc(glide(n, 210.0, 150.0), "square"), 1800.0), decay(n, 0.12))
    ring = mul(osc([870.0] * n, "sine"), decay(n, 0.14))
    ring2 = mul(osc([1415.0] * n, "sine"), decay(n, 0.09))
    hit = mul(lowpass(noise(n, 61), 4000.0), decay(n, 0.03))
    return mix((0.7, clank, 0), (0.35, ring, 0), (0.2, ring2, 0), (0.6, hit, 0))


def boss_shot():
    # The boss fires: a heavy, wobbling energy blast sliding down.
    n = n_samples(0.36)
    wobble = [f * (1.0 + 0.08 * math.sin(2 * math.pi * 28.0 * i / RATE))
              for i, f in enumerate(glide(n, 520.0, 130.0))]
    blast = lowpass(osc(wobble, "saw"), curve(n, 4000.0, 600.0))
    sub = osc(glide(n, 130.0, 60.0), "sine")
    env = attack_decay(n, 0.005, 0.05, 0.28)
    return mul(mix((0.7, blast, 0), (0.6, sub, 0)), env)


def boss_destroyed():
    # The boss blown apart: a long rumble under a chain of blasts.
    n = n_samples(2.4)
    rumble = lowpass(noise(n, 71), glide(n, 1200.0, 80.0))
    rumble = mul(rumble, attack_decay(n, 0.01, 0.3, 2.0))
    parts = [(2.0, rumble, 0)]
    for k, (at, pitch) in enumerate([(0.0, 110.0), (0.28, 90.0), (0.52, 140.0), (0.9, 70.0)]):
        m = n_samples(0.7)
        blast = lowpass(noise(m, 80 + k), glide(m, 5000.0, 250.0))
        blast = mul(blast, attack_decay(m, 0.002, 0.03, 0.55))
        thud = mul(osc(glide(m, pitch, pitch / 3.0), "sine"), decay(m, 0.4))
        parts += [(1.2, blast, at), (0.9, thud, at)]
    return shape_drive(mix(*parts), 1.8)


def game_start():
    # Play begins: a quick rising arpeggio, bright and clean.
    notes = [523.25, 659.25, 783.99, 1046.5]
    parts = []
    for k, f in enumerate(notes):
        m = n_samples(0.45 if k == len(notes) - 1 else 0.2)
        tone = mix((0.6, osc([f] * m, "pulse25"), 0), (0.5, osc([f * 2.0] * m, "sine"), 0))
        tone = lowpass(mul(tone, attack_decay(m, 0.004, 0.04, 0.3 if k == 3 else 0.12)), 6000.0)
        parts.append((1.0, tone, 0.07 * k))
    return mix(*parts)


# name: (recipe, trim in dB). Every effect is levelled alike; the trim
# sets back those heard many times a second, so the rare big events stand
# out over a hail of shots and hits.
EFFECTS = {
    "ShotRapid": (shot_rapid, -7.0),
    "ShotPenetrate": (shot_penetrate, -4.0),
    "ShotMissile": (shot_missile, -3.0),
    "EnemyHit": (enemy_hit, -4.0),
    "EnemyDestroyed": (enemy_destroyed, 0.0),
    "ShipHit": (ship_hit, 0.0),
    "BaseHit": (base_hit, 0.0),
    "Warning": (warning, -2.0),
    "BossHit": (boss_hit, -4.0),
    "BossShot": (boss_shot, -3.0),
    "BossDestroyed": (boss_destroyed, 0.0),
    "GameStart": (game_start, -2.0),
}


# --- levelling and writing -------------------------------------------------

def loudest_window_rms(signal, seconds=0.05):
    w = max(1, n_samples(seconds))
    best = 0.0
    for start in range(0, max(1, len(signal) - w + 1), w // 4):
        chunk = signal[start:start + w]
        best = max(best, math.sqrt(sum(v * v for v in chunk) / len(chunk)))
    return best


def level(signal, trim_db):
    gain = 10 ** ((LOUDNESS_DB + trim_db) / 20) / max(loudest_window_rms(signal), 1e-9)
    peak = max(abs(v) for v in signal) * gain
    limit = 10 ** (PEAK_DB / 20)
    if peak > limit:
        gain *= limit / peak
    edge = n_samples(EDGE_MS / 1000.0)
    out = [v * gain for v in signal]
    for i in range(edge):
        out[i] *= i / edge
        out[-1 - i] *= i / edge
    return out


def write_wav(path, signal):
    frames = b"".join(
        struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0))))) for v in signal)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    outdir = sys.argv[1]
    names = sys.argv[2:] or list(EFFECTS)
    for name in names:
        recipe, trim_db = EFFECTS[name]
        write_wav(f"{outdir}/{name}.wav", level(recipe(), trim_db))


if __name__ == "__main__":
    main()
