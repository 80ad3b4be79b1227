// What the page sends to the speakers, for the browser tests. Both
// functions run in the page, so they use nothing from outside themselves.

// Before the game: SDL fills a ScriptProcessorNode's output block by block;
// each block's peak is kept once SDL's own handler has filled it.
export function listenToTheGame() {
  window.lanewardenHeard = { blocks: [], rate: 0 };
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context)
    return;
  const create = Context.prototype.createScriptProcessor;
  Context.prototype.createScriptProcessor = function (...parts) {
    const node = create.apply(this, parts);
    const heard = window.lanewardenHeard;
    heard.rate = this.sampleRate;
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get: () => handler,
      set: (fill) => {
        handler = (event) => {
          fill.call(node, event);
          let peak = 0;
          for (let c = 0; c < event.outputBuffer.numberOfChannels; c++)
            for (const v of event.outputBuffer.getChannelData(c))
              peak = Math.max(peak, Math.abs(v));
          heard.blocks.push({ frames: event.outputBuffer.length, peak });
          if (heard.blocks.length > 400)
            heard.blocks.splice(0, 200);
        };
        node.addEventListener("audioprocess", handler);
      },
    });
    return node;
  };
}

// Whether the output's last quarter second is loud (some block over a
// tenth of full scale) or silent (every block zero).
export function lastQuarterSecond(want) {
  const heard = window.lanewardenHeard;
  let frames = 0, loud = false, silent = true;
  for (let i = heard.blocks.length - 1; i >= 0 && frames < heard.rate / 4; i--) {
    frames += heard.blocks[i].frames;
    loud ||= heard.blocks[i].peak > 0.1;
    silent &&= heard.blocks[i].peak === 0;
  }
  return frames >= heard.rate / 4 && (want === "loud" ? loud : silent);
}
