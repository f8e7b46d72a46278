// The browser side of the web backend: the clock, the sleep that yields to the browser, the
// key queue, the canvas and the speaker on Web Audio. The C++ side (WebPlatform) calls these
// few functions and nothing else of the page.

mergeInto(LibraryManager.library, {
  $SignalBrowser: {
    origin: 0,
    canvas: null,
    context2d: null,
    keys: [],
    wake: null, // ends the program's sleep early when a key arrives
    timedSleep: false, // the program sleeps to a moment; not while it waits for a key alone
    audio: null,
    audioOffset: 0, // audio clock seconds minus program clock seconds
    lastToneEnd: -Infinity, // on the audio clock
    latestTone: null, // the latest sine tone, which a held key may end sooner
    observer: null, // the test build's hooks (test_hooks_pre.js): tones, pictures, speaker

    // Time from a tone's request to the audio clock: the wait of the program's thread before
    // it is scheduled, and a render quantum or two of the audio thread working ahead.
    LEAD_SECONDS: 0.02,
    // An audio clock that has wandered this far from the program's is taken anew.
    DRIFT_SECONDS: 0.1,
    // Web Audio renders and plays silence for as long as its context runs, which costs a
    // browser with a sound card several times what the whole program costs otherwise: after
    // this long without a tone the context rests, and the next tone wakes it. Resting costs
    // the next tone nothing: a resumed context plays from where its clock stopped, and the
    // program's clock is tied to it anew, so that tone sounds as soon after it is due as any
    // tone does. So the context rests in every gap between the signals of a slow phrase.
    REST_AFTER_MS: 250,
    resting: false,
    waking: false, // resumed from a rest, the resume not yet settled
    restTimer: 0,
    // Chromium counts a tab as sounding from the level of its output, and holds that for 2 s
    // after the output stops or falls silent; each time a tab starts and stops sounding the
    // browser redraws its whole window, fading the tab's sound indicator in and out. At a slow
    // speed every gap between letters outlasts the hold, and that redrawing cost the browser
    // more than the page itself. So while the context runs it puts out a constant level far
    // below hearing (-66 dBFS) but over what the browser counts as sound (-72 dBFS), and for a
    // while after each tone the resting context wakes for a moment before the hold runs out:
    // the tab sounds on through a phrase's gaps, and after its end it rests as before.
    PRESENCE_LEVEL: 5e-4,
    PRESENCE_EDGE_SECONDS: 0.03, // the level rises and falls this slowly, so it never clicks
    // The browser takes a stream as sounding some 70 ms after it starts to play: a wake for the
    // level alone lasts no longer than it must.
    PRESENCE_RUN_MS: 120,
    // After a rest the context wakes again as late inside the browser's hold as it safely can,
    // so that each wake carries the tab as far as it can.
    PRESENCE_WAKE_MS: 1700,
    // The level is kept for this many spacings of the last two tones after the last one: the
    // longest gap of a phrase, between words, is a little over three of its signals' spacings
    // at every speed. Never less than the least, and not at all once the program waits for a
    // key alone: it sends nothing more by itself then.
    PRESENCE_SPACINGS: 4,
    PRESENCE_LEAST_MS: 6000,
    presenceUntil: 0, // on the page's clock (performance.now)
    presenceTimer: 0,
    presenceUp: false,
    lastToneStart: -Infinity, // on the page's clock

    attach: function () {
      var canvas = Module['canvas'];
      SignalBrowser.canvas = canvas;
      SignalBrowser.context2d = canvas.getContext('2d', { alpha: false });
      canvas.addEventListener('keydown', SignalBrowser.keyDown);
      canvas.addEventListener('keyup', SignalBrowser.keyUp);
      canvas.addEventListener('pointerdown', SignalBrowser.startSound);
      document.addEventListener('keydown', SignalBrowser.startSound, true);
      SignalBrowser.observer = Module['signalObserver'] || null;
      Module['signalToggleFullScreen'] = SignalBrowser.toggleFullScreen;
      Module['signalPressKey'] = SignalBrowser.pressKey;
      // Where a browser lets a page sound only from a touch's end, not from its start.
      document.addEventListener('touchend', SignalBrowser.startSound, true);
      document.addEventListener('pointerup', SignalBrowser.startSound, true);
      SignalBrowser.reportSound();
    },

    // Keys the program uses, whose own meaning in the browser (help, focus, back, scroll,
    // quick find) must not happen while the screen has the focus.
    ownsKey: function (event) {
      if (event.metaKey || (event.ctrlKey && !event.altKey)) {
        return false;
      }
      var code = event.code;
      return (
        code === 'F1' ||
        code === 'Tab' ||
        code === 'Backspace' ||
        code === 'Space' ||
        code === 'Escape' ||
        code === 'Enter' ||
        code === 'NumpadEnter' ||
        code.startsWith('Digit') ||
        code.startsWith('Numpad') ||
        code.startsWith('Arrow') ||
        event.key.length === 1
      );
    },

    keyDown: function (event) {
      SignalBrowser.startSound();
      if (
        (event.code === 'Enter' || event.code === 'NumpadEnter') &&
        event.altKey &&
        !event.ctrlKey
      ) {
        event.preventDefault();
        if (!event.repeat) {
          SignalBrowser.toggleFullScreen();
        }
        return;
      }
      if (SignalBrowser.ownsKey(event)) {
        event.preventDefault();
      }
      var state =
        (event.shiftKey ? 1 : 0) |
        (event.ctrlKey ? 2 : 0) |
        (event.altKey ? 4 : 0) |
        (event.getModifierState('AltGraph') ? 8 : 0) |
        (event.getModifierState('CapsLock') ? 16 : 0) |
        (event.getModifierState('NumLock') ? 32 : 0) |
        (event.metaKey ? 64 : 0);
      SignalBrowser.pressKey(event.code, event.key, state);
    },

    // A key press for the program: from the keyboard, or from a key on the page.
    pressKey: function (code, key, state) {
      SignalBrowser.keys.push({ code: code, key: key, state: state || 0 });
      if (SignalBrowser.wake) {
        SignalBrowser.wake();
      }
    },

    // A key let go: the program sees it only where it watches a key held down.
    keyUp: function (event) {
      if (SignalBrowser.ownsKey(event)) {
        event.preventDefault();
      }
      SignalBrowser.keys.push({ code: event.code, key: event.key, state: 128 });
      if (SignalBrowser.wake) {
        SignalBrowser.wake();
      }
    },

    toggleFullScreen: function () {
      var screen = Module['fullScreenElement'] || SignalBrowser.canvas;
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (screen.requestFullscreen) {
        screen.requestFullscreen().catch(function (error) {
          err('full screen was refused: ' + error);
        });
      }
      SignalBrowser.canvas.focus();
    },

    // Browsers let a page sound only after a key or a click on it.
    startSound: function () {
      if (!SignalBrowser.audio) {
        var AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) {
          return;
        }
        var audio = new AudioContextType({ latencyHint: 'interactive' });
        var smoothing = audio.createBiquadFilter();
        smoothing.type = 'lowpass'; // rounds each edge a little, so a tone does not click
        smoothing.frequency.value = 9000;
        var level = audio.createGain();
        level.gain.value = 0.2;
        smoothing.connect(level);
        level.connect(audio.destination);
        var presence = audio.createConstantSource();
        presence.offset.value = 0;
        presence.connect(audio.destination);
        presence.start();
        audio.signalInput = smoothing;
        audio.signalPresence = presence.offset;
        audio.onstatechange = SignalBrowser.reportSound;
        SignalBrowser.audio = audio;
        if (SignalBrowser.observer) {
          SignalBrowser.observer.speaker(audio, level, presence);
        }
        SignalBrowser.restWhenQuiet(audio.currentTime);
      }
      if (
        SignalBrowser.audio.state !== 'running' &&
        !SignalBrowser.resting &&
        !SignalBrowser.waking
      ) {
        SignalBrowser.audio.resume().then(
          function () {
            SignalBrowser.restWhenQuiet(SignalBrowser.audio.currentTime);
          },
          function (error) {
            err('sound could not start: ' + error);
          },
        );
      }
    },

    // A gain that rises over the edge as half a cosine, holds, and falls the same way, so the
    // sine starts and stops without a click.
    raisedCosine: function (audio, source, start, end, edge) {
      edge = Math.min(edge, (end - start) / 2);
      var steps = 32;
      var rise = new Float32Array(steps);
      var fall = new Float32Array(steps);
      for (var i = 0; i < steps; ++i) {
        rise[i] = 0.5 - 0.5 * Math.cos((Math.PI * i) / (steps - 1));
        fall[i] = 1 - rise[i];
      }
      var envelope = audio.createGain();
      envelope.gain.setValueAtTime(0, start);
      envelope.gain.setValueCurveAtTime(rise, start, edge);
      envelope.gain.setValueCurveAtTime(fall, end - edge, edge);
      source.connect(envelope);
      return envelope;
    },

    // The speaker's square wave comes from one oscillator that runs as long as the context,
    // switched on and off by a gain on the audio clock: a source node started and stopped for
    // every signal costs the browser more. A tone that begins before the one before it has
    // ended takes over from its start.
    keySquare: function (audio, hertz, start, end) {
      if (!audio.squareKey) {
        var key = audio.createGain();
        key.gain.value = 0;
        key.connect(audio.signalInput);
        var oscillator = audio.createOscillator();
        oscillator.type = 'square';
        oscillator.frequency.value = hertz;
        oscillator.connect(key);
        oscillator.start();
        audio.squareOscillator = oscillator;
        audio.squareKey = key;
      }
      var frequency = audio.squareOscillator.frequency;
      var gain = audio.squareKey.gain;
      frequency.cancelScheduledValues(start);
      gain.cancelScheduledValues(start);
      frequency.setValueAtTime(hertz, start);
      gain.setValueAtTime(1, start);
      gain.setValueAtTime(0, end);
    },

    soundOn: function () {
      var audio = SignalBrowser.audio;
      return (
        !!audio && (audio.state === 'running' || SignalBrowser.resting || SignalBrowser.waking)
      );
    },

    // The presence level rises or falls over its edge from now on the audio clock.
    movePresence: function (up) {
      var audio = SignalBrowser.audio;
      var offset = audio.signalPresence;
      var now = audio.currentTime;
      SignalBrowser.presenceUp = up;
      offset.cancelScheduledValues(now);
      offset.setValueAtTime(offset.value, now);
      offset.linearRampToValueAtTime(
        up ? SignalBrowser.PRESENCE_LEVEL : 0,
        now + SignalBrowser.PRESENCE_EDGE_SECONDS,
      );
    },

    // The context rests once its level has fallen; the resting context wakes again before the
    // browser's hold runs out while tones are near.
    restWhenQuiet: function (endSeconds, afterMs) {
      clearTimeout(SignalBrowser.restTimer);
      var audio = SignalBrowser.audio;
      var quietFor =
        (endSeconds - audio.currentTime) * 1000 + (afterMs || SignalBrowser.REST_AFTER_MS);
      SignalBrowser.restTimer = setTimeout(function () {
        if (audio.state !== 'running') {
          return;
        }
        SignalBrowser.resting = true;
        var edgeMs = SignalBrowser.presenceUp ? SignalBrowser.PRESENCE_EDGE_SECONDS * 1000 : 0;
        if (edgeMs > 0) {
          SignalBrowser.movePresence(false);
        }
        SignalBrowser.restTimer = setTimeout(function () {
          audio.suspend();
          SignalBrowser.presenceTimer = setTimeout(
            SignalBrowser.keepSounding,
            SignalBrowser.PRESENCE_WAKE_MS,
          );
        }, edgeMs);
      }, quietFor);
    },

    // The resting context wakes for the level while tones are near and the program still
    // sends by itself.
    keepSounding: function () {
      if (
        SignalBrowser.resting &&
        performance.now() < SignalBrowser.presenceUntil &&
        SignalBrowser.timedSleep
      ) {
        SignalBrowser.wakeFromRest();
      }
    },

    // A tone, or the presence between tones, wakes the resting context.
    wakeFromRest: function () {
      clearTimeout(SignalBrowser.presenceTimer);
      if (!SignalBrowser.resting) {
        return;
      }
      var audio = SignalBrowser.audio;
      clearTimeout(SignalBrowser.restTimer);
      SignalBrowser.resting = false;
      // The audio clock stood still: the clocks are tied anew as the stream starts, so that a
      // tone that comes after the wake, not with it, sounds as soon after it is due.
      SignalBrowser.tieClocks();
      SignalBrowser.movePresence(true);
      SignalBrowser.waking = true; // also while a suspend of the rest is still on its way
      audio.resume().then(
        function () {
          SignalBrowser.waking = false;
          if (SignalBrowser.lastToneEnd > audio.currentTime) {
            SignalBrowser.restWhenQuiet(SignalBrowser.lastToneEnd);
          } else {
            SignalBrowser.restWhenQuiet(audio.currentTime, SignalBrowser.PRESENCE_RUN_MS);
          }
        },
        function (error) {
          SignalBrowser.waking = false;
          err('sound could not resume: ' + error);
        },
      );
    },

    // The level is kept on after a tone for a few of the spacings the tones come at.
    keepPresence: function (startSeconds) {
      var audio = SignalBrowser.audio;
      var now = performance.now();
      var start = now + (startSeconds - audio.currentTime) * 1000;
      var spacing = now < SignalBrowser.presenceUntil ? start - SignalBrowser.lastToneStart : 0;
      SignalBrowser.lastToneStart = start;
      SignalBrowser.presenceUntil =
        now +
        (SignalBrowser.lastToneEnd - audio.currentTime) * 1000 +
        Math.max(SignalBrowser.PRESENCE_LEAST_MS, SignalBrowser.PRESENCE_SPACINGS * spacing);
    },

    // Only a change is reported: the context rests and wakes in every gap of a slow phrase,
    // and the page redrawing its notice each time would cost more than the rest saves.
    reportedSound: null,
    reportSound: function () {
      var page = Module['signalPage'];
      var on = SignalBrowser.soundOn();
      if (page && page.onSoundState && on !== SignalBrowser.reportedSound) {
        SignalBrowser.reportedSound = on;
        page.onSoundState(on);
      }
    },

    // The latest tone has its new end: no later one may be cut, and the test build's record of
    // it says how long it sounded.
    cutShort: function (tone) {
      if (tone.observed) {
        tone.observed.length = Math.max(0, tone.end - tone.observed.start);
      }
      SignalBrowser.latestTone = null;
    },

    // Program clock seconds to audio clock seconds. The two are tied once and again only when
    // no tone is sounding and they have drifted apart (a suspended context, a sleeping tab),
    // so that tones queued back to back stay joined.
    audioTime: function (programSeconds) {
      var audio = SignalBrowser.audio;
      var nowProgram = (performance.now() - SignalBrowser.origin) / 1000;
      var drift = audio.currentTime - (nowProgram + SignalBrowser.audioOffset);
      var quiet = SignalBrowser.lastToneEnd < audio.currentTime;
      if (
        SignalBrowser.audioOffset === 0 ||
        (quiet && Math.abs(drift) > SignalBrowser.DRIFT_SECONDS)
      ) {
        SignalBrowser.tieClocks();
      }
      return programSeconds + SignalBrowser.audioOffset;
    },

    tieClocks: function () {
      var nowProgram = (performance.now() - SignalBrowser.origin) / 1000;
      SignalBrowser.audioOffset =
        SignalBrowser.audio.currentTime - nowProgram + SignalBrowser.LEAD_SECONDS;
    },
  },

  signal_attach__deps: ['$SignalBrowser'],
  signal_attach: function () {
    SignalBrowser.origin = performance.now();
    SignalBrowser.attach();
  },

  signal_clock_ms__deps: ['$SignalBrowser'],
  signal_clock_ms: function () {
    return performance.now() - SignalBrowser.origin;
  },

  // Sleeps for at most the given time, less when a key arrives; the browser runs meanwhile.
  // An infinite time sets no timer: only a key ends the sleep.
  signal_wait__deps: ['$SignalBrowser'],
  signal_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      if (SignalBrowser.keys.length > 0) {
        wakeUp();
        return;
      }
      var timer = 0;
      var done = function () {
        clearTimeout(timer);
        SignalBrowser.wake = null;
        SignalBrowser.timedSleep = false;
        wakeUp();
      };
      SignalBrowser.wake = done;
      SignalBrowser.timedSleep = milliseconds !== Infinity;
      if (milliseconds !== Infinity) {
        timer = setTimeout(done, milliseconds);
      }
    });
  },

  // The oldest key press not yet taken: its KeyboardEvent code and key as UTF-8, and the state
  // bits as the result; -1 when there is none.
  signal_take_key__deps: ['$SignalBrowser'],
  signal_take_key: function (code, codeSize, key, keySize) {
    var press = SignalBrowser.keys.shift();
    if (!press) {
      return -1;
    }
    stringToUTF8(press.code, code, codeSize);
    stringToUTF8(press.key, key, keySize);
    return press.state;
  },

  signal_show__deps: ['$SignalBrowser'],
  signal_show: function (rgba, width, height, x, y, areaWidth, areaHeight) {
    var canvas = SignalBrowser.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width; // which clears it, so all of the screen goes in
      canvas.height = height;
      x = 0;
      y = 0;
      areaWidth = width;
      areaHeight = height;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    SignalBrowser.context2d.putImageData(
      new ImageData(pixels, width, height),
      0,
      0,
      x,
      y,
      areaWidth,
      areaHeight,
    );
    if (Module['onFrameShown']) {
      Module['onFrameShown'](x, y, areaWidth, areaHeight);
    }
    if (SignalBrowser.observer) {
      SignalBrowser.observer.frame();
    }
  },

  // A tone at a time of the program's clock; it sounds only once sound is on.
  signal_tone__deps: ['$SignalBrowser'],
  signal_tone: function (startMs, lengthMs, hertz, edgeMs) {
    var audio = SignalBrowser.audio;
    SignalBrowser.latestTone = null;
    if (!SignalBrowser.soundOn() || lengthMs <= 0) {
      return;
    }
    var afterRest = SignalBrowser.resting || SignalBrowser.waking;
    SignalBrowser.wakeFromRest();
    if (!SignalBrowser.presenceUp) {
      SignalBrowser.movePresence(true);
    }
    var scheduled = SignalBrowser.audioTime(startMs / 1000);
    var end = scheduled + lengthMs / 1000;
    var start = Math.max(scheduled, audio.currentTime);
    if (end <= start) {
      return; // wholly in the past: the tab slept through it
    }
    var observed = null;
    if (SignalBrowser.observer) {
      observed = {
        hertz: hertz,
        start: start,
        length: end - start,
        scheduled: scheduled,
        programStart: startMs / 1000,
        wave: edgeMs > 0 ? 'sine' : 'square',
        edgeMs: edgeMs,
        due: SignalBrowser.origin + startMs,
        afterRest: afterRest,
      };
      SignalBrowser.observer.tone(observed);
    }
    SignalBrowser.lastToneEnd = Math.max(SignalBrowser.lastToneEnd, end);
    SignalBrowser.restWhenQuiet(SignalBrowser.lastToneEnd);
    SignalBrowser.keepPresence(start);
    if (hertz <= 0 || hertz * 2 >= audio.sampleRate) {
      return; // a square wave the output cannot draw is silent
    }
    if (edgeMs <= 0) {
      SignalBrowser.keySquare(audio, hertz, start, end);
      return;
    }
    var oscillator = audio.createOscillator();
    oscillator.frequency.value = hertz;
    oscillator.type = 'sine';
    var envelope = SignalBrowser.raisedCosine(audio, oscillator, start, end, edgeMs / 1000);
    envelope.connect(audio.signalInput);
    oscillator.start(start);
    oscillator.stop(end);
    SignalBrowser.latestTone = {
      oscillator: oscillator,
      envelope: envelope,
      start: start,
      end: end,
      edge: Math.min(edgeMs / 1000, (end - start) / 2),
      observed: observed, // the test build's record of it, told when it is cut short
    };
    oscillator.onended = function () {
      oscillator.disconnect();
      envelope.disconnect();
    };
  },

  // The latest sine tone ends at a time of the program's clock, falling over its edge to it.
  signal_end_tone__deps: ['$SignalBrowser'],
  signal_end_tone: function (atMs) {
    var tone = SignalBrowser.latestTone;
    if (!tone) {
      return;
    }
    var audio = SignalBrowser.audio;
    // A tone cut before it begins (the course's alphabet card) never sounds.
    if (SignalBrowser.audioTime(atMs / 1000) <= tone.start) {
      tone.oscillator.stop(tone.start);
      tone.end = tone.start;
      SignalBrowser.cutShort(tone);
      return;
    }
    var fallFrom = Math.max(
      SignalBrowser.audioTime(atMs / 1000) - tone.edge,
      audio.currentTime,
      tone.start + tone.edge,
    );
    if (fallFrom + tone.edge >= tone.end) {
      return;
    }
    var steps = 32;
    var fall = new Float32Array(steps);
    for (var i = 0; i < steps; ++i) {
      fall[i] = 0.5 + 0.5 * Math.cos((Math.PI * i) / (steps - 1));
    }
    tone.envelope.gain.cancelScheduledValues(fallFrom);
    tone.envelope.gain.setValueCurveAtTime(fall, fallFrom, tone.edge);
    tone.oscillator.stop(fallFrom + tone.edge);
    tone.end = fallFrom + tone.edge;
    SignalBrowser.cutShort(tone);
  },

  signal_offer_keys: function (keys, everyKey, typedLine) {
    if (Module['onKeyOffer']) {
      var offered = UTF8ToString(keys)
        .split('\n')
        .filter(function (line) {
          return line;
        })
        .map(function (line) {
          var tab = line.indexOf('\t');
          return { code: line.slice(0, tab), key: line.slice(tab + 1) };
        });
      Module['onKeyOffer']({ keys: offered, everyKey: !!everyKey, typedLine: !!typedLine });
    }
  },

  signal_ended: function () {
    var page = Module['signalPage'];
    if (page && page.onProgramEnded) {
      page.onProgramEnded();
    }
  },
});
