// Keys on the screen, for a phone or a tablet: the program says at each wait which keys it
// takes (Module.onKeyOffer), and a tap on one of them is the same key press for the program as
// the hardware key (Module.signalPressKey, then the program's own key translation). A typed
// line gets a text field, which brings up the system keyboard.
'use strict';

(function () {
  const panel = document.getElementById('touch');
  const keyRow = document.getElementById('touch-keys');
  const form = document.getElementById('touch-line');
  const field = document.getElementById('touch-text');
  const canvas = document.getElementById('canvas');
  const fold = document.getElementById('touch-fold');

  const Labels = {
    Space: 'Spazio',
    Enter: 'Invio',
    Escape: 'Esc',
    Backspace: '⌫',
    Period: '·',
    Minus: '—',
  };

  // Every key the classic screens take, for a wait that has not said.
  const EveryKey = [
    ...'12345'.split('').map((d) => ({ code: 'Digit' + d, key: d })),
    { code: 'KeyS', key: 's' },
    { code: 'KeyN', key: 'n' },
    { code: 'Period', key: '.' },
    { code: 'Minus', key: '-' },
    { code: 'Space', key: ' ' },
    { code: 'Enter', key: 'Enter' },
    { code: 'Escape', key: 'Escape' },
    { code: 'F1', key: 'F1' },
  ];

  let offer = { keys: EveryKey, typedLine: false };

  function labelOf(key) {
    return Labels[key.code] || (key.key.length === 1 ? key.key.toUpperCase() : key.key);
  }

  function press(key) {
    Module.signalPressKey(key.code, key.key, 0);
  }

  function keyButton(key) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'touch-key';
    button.dataset.code = key.code;
    button.textContent = labelOf(key);
    // On the press, not the release: keying "." and "-" keeps the rhythm of the finger. The
    // focus stays where it was, so a keyboard attached to the tablet goes on working.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      press(key);
    });
    button.addEventListener('click', (event) => {
      if (event.detail === 0) {
        press(key); // from the keyboard of a screen reader, not a pointer
      }
    });
    return button;
  }

  function show() {
    keyRow.replaceChildren(...offer.keys.map(keyButton));
    const typing = offer.typedLine;
    if (form.hidden !== !typing) {
      form.hidden = !typing;
      if (!typing && document.activeElement === field) {
        canvas.focus();
      }
    }
    panel.dataset.typing = typing ? 'yes' : 'no';
  }

  // Characters typed into the field go to the program one by one, as from a keyboard; the
  // program echoes them on its screen, so the field keeps nothing. While a word is being
  // composed (a phone's suggestions) it waits for the word.
  function handOver() {
    for (const character of field.value) {
      Module.signalPressKey('', character, 0);
    }
    field.value = '';
  }

  field.addEventListener('input', (event) => {
    if (!event.isComposing) {
      handOver();
    }
  });
  field.addEventListener('compositionend', handOver);
  field.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'deleteContentBackward' && field.value === '') {
      event.preventDefault();
      press({ code: 'Backspace', key: 'Backspace' });
    }
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    handOver();
    press({ code: 'Enter', key: 'Enter' });
  });

  // Where the keys lie over the screen (a phone on its side, in the course) they fold away.
  fold.addEventListener('click', () => {
    const folded = panel.dataset.folded !== 'yes';
    panel.dataset.folded = folded ? 'yes' : 'no';
    fold.textContent = folded ? 'Tasti' : 'Nascondi';
    fold.setAttribute('aria-expanded', folded ? 'false' : 'true');
  });

  // Full screen takes the keys along, or a phone would have none.
  function useTouch() {
    document.documentElement.classList.add('touch');
    panel.hidden = false;
    Module.fullScreenElement = document.querySelector('main');
  }

  if (window.matchMedia('(any-pointer: coarse)').matches) {
    useTouch();
  }
  document.addEventListener('touchstart', useTouch, { capture: true, passive: true, once: true });

  Module.onKeyOffer = (offered) => {
    offer = offered.everyKey ? { keys: EveryKey, typedLine: true } : offered;
    show();
  };
  show();
})();
