// Built only into the page of the browser tests and measurements (SIGNAL_WEB_TEST_HOOKS): what
// they look at besides the canvas. The page a user gets keeps no record of its tones.
//   Module.signalTones          every tone put on the audio clock, in order
//   Module.signalFrames()       how many pictures were drawn into the canvas
//   Module.signalSpeaker        {context, output}: the Web Audio context and the speaker's node
//   Module.signalFirstShownAt   performance.now() when the first picture was drawn
Module['signalTones'] = [];
Module['signalObserver'] = (function () {
  var frames = 0;
  Module['signalFrames'] = function () {
    return frames;
  };
  return {
    tone: function (tone) {
      Module['signalTones'].push(tone);
    },
    frame: function () {
      if (frames++ === 0) {
        Module['signalFirstShownAt'] = performance.now();
      }
    },
    speaker: function (context, output) {
      Module['signalSpeaker'] = { context: context, output: output };
    },
  };
})();
