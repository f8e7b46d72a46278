// Built only into the page of the browser tests and measurements (SIGNAL_WEB_TEST_HOOKS): what
// they look at besides the canvas. The page a user gets keeps no record of its tones.
//   Module.signalTones          every tone put on the audio clock, in order
//   Module.signalFrames()       how many pictures were drawn into the canvas
//   Module.signalSpeaker        {context, output, presence}: the Web Audio context, the speaker's
//                               node and the source of the level kept between tones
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
    speaker: function (context, output, presence) {
      Module['signalSpeaker'] = { context: context, output: output, presence: presence };
    },
  };
})();
