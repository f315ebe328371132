// The page's half of the browser window system (platform/web/web_window_system.cpp), run before
// the program: input queued for next_message, the wait it suspends in, the canvas, the Run menu
// bar, the text panel, and the script file kept in the browser's storage.
'use strict';

(function () {
  // The window system's messages, made from platform/platform_message.h (platform_message.js,
  // the page's first script).
  const WINDOW_GRAPHICS = PLATFORM_MESSAGE.WINDOW.GRAPHICS;
  const WINDOW_TEXT = PLATFORM_MESSAGE.WINDOW.TEXT;
  const MSG = PLATFORM_MESSAGE.MSG;
  const INPUT = PLATFORM_MESSAGE.INPUT;
  const KEY = PLATFORM_MESSAGE.KEY;
  // Key codes of the keys without a character of their own.
  const NAMED_KEYS = {
    Backspace: KEY.BACKSPACE,
    Tab: KEY.TAB,
    Enter: KEY.RETURN,
    NumpadEnter: KEY.RETURN,
    Escape: KEY.ESCAPE,
    Space: KEY.SPACE,
    Delete: KEY.DELETE,
    AltLeft: KEY.ALT,
    AltRight: KEY.ALT,
    ArrowLeft: KEY.LEFT,
    ArrowUp: KEY.UP,
    ArrowRight: KEY.RIGHT,
    ArrowDown: KEY.DOWN,
    Insert: KEY.INSERT,
    Home: KEY.HOME,
    End: KEY.END,
    PageUp: KEY.PAGE_UP,
    PageDown: KEY.PAGE_DOWN,
    CapsLock: KEY.CAPS_LOCK,
    MetaLeft: KEY.SUPER,
    MetaRight: KEY.SUPER,
    ContextMenu: KEY.MENU,
  };
  // The punctuation keys by where they are: their unshifted character on a US keyboard.
  const PUNCTUATION_KEYS = {
    Comma: ',',
    Period: '.',
    Slash: '/',
    Semicolon: ';',
    Quote: "'",
    BracketLeft: '[',
    BracketRight: ']',
    Backslash: '\\',
    Minus: '-',
    Equal: '=',
    Backquote: '`',
  };
  const KEY_CONTROL = PLATFORM_MESSAGE.KEY.CONTROL;
  const KEY_SHIFT = PLATFORM_MESSAGE.KEY.SHIFT;
  const KEY_OTHER = PLATFORM_MESSAGE.KEY.OTHER;
  const SCRIPT_DIR = '/scripts';
  const SCRIPT_PATH = SCRIPT_DIR + '/VEXLO.SCR';
  // Accelerators a browser keeps for itself (Ctrl+Q quits Firefox): the page offers another
  // letter and hands the kit the letter it knows.
  const MOVED_ACCELERATORS = { Q: 'E' };
  const KIT_LETTER_OF = {};
  for (const kit in MOVED_ACCELERATORS) KIT_LETTER_OF[MOVED_ACCELERATORS[kit]] = kit;

  const $ = (id) => document.getElementById(id);
  const status = $('status');
  const say = (line) => {
    status.textContent = line;
    status.hidden = false;
  };

  const params = new URLSearchParams(location.search);
  // The program's command line: what the browser's reduced-motion setting asks for, then each
  // ?arg= of the address, in order, then --daily for ?daily.
  const programArguments = [];
  const reducedMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  if (reducedMotion) programArguments.push(...(Module.zkReducedMotionArguments || []));
  // ?daily is the address a player shares for the day's city: the game's own --daily.
  const addressArguments = params.getAll('arg');
  if (params.has('daily')) addressArguments.push('--daily');
  for (const argument of addressArguments) {
    if (!programArguments.includes(argument)) programArguments.push(argument);
  }
  Module.arguments = programArguments;
  const timeParam = params.get('time');
  const fixedTime = timeParam !== null && /^-?\d+$/.test(timeParam) ? Number(timeParam) : null;
  const startMs = performance.now();

  const input = [];
  let wake = null;
  let timer = null;
  let ended = false;
  const menuEntries = [];

  function queue(window, kind, a, b, c) {
    if (ended) return;
    input.push(Int32Array.of(window, kind, a || 0, b || 0, c || 0));
    if (wake !== null) {
      const resume = wake;
      wake = null;
      if (timer !== null) clearTimeout(timer);
      timer = null;
      zk.wakeups++;
      resume();
    }
  }

  // '&' marks the mnemonic, "&&" is a literal '&'.
  function mnemonicLabel(element, text) {
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '&' && text[i + 1] === '&') {
        element.append('&');
        ++i;
      } else if (text[i] === '&' && i + 1 < text.length) {
        const u = document.createElement('u');
        u.textContent = text[++i];
        element.append(u);
      } else {
        element.append(text[i]);
      }
    }
  }

  function mnemonicOf(text) {
    const m = /&([^&])/.exec(text.replace(/&&/g, ''));
    return m ? m[1].toUpperCase() : null;
  }

  const menu = () => $('menu');
  function openMenu(open) {
    menu().hidden = !open;
    $('menu-title').setAttribute('aria-expanded', open ? 'true' : 'false');
  }

  function runItem(entry) {
    openMenu(false);
    if (!entry.grayed) queue(WINDOW_GRAPHICS, MSG.COMMAND, entry.id);
  }

  // Key codes as the kit knows them: the key's unshifted meaning, so Shift+1 is still '1'.
  function keyCode(e) {
    if (e.key === 'Control') return KEY_CONTROL;
    if (e.key === 'Shift') return KEY_SHIFT;
    let m = /^Key([A-Z])$/.exec(e.code);
    if (m) return m[1].charCodeAt(0);
    m = /^(?:Digit|Numpad)([0-9])$/.exec(e.code);
    if (m) return m[1].charCodeAt(0);
    if (/^[a-zA-Z0-9]$/.test(e.key)) return e.key.toUpperCase().charCodeAt(0);
    if (e.code in NAMED_KEYS) return NAMED_KEYS[e.code];
    if (e.code in PUNCTUATION_KEYS) return PUNCTUATION_KEYS[e.code].charCodeAt(0);
    m = /^F([1-9]|1[0-2])$/.exec(e.code);
    if (m) return KEY.F1 + Number(m[1]) - 1;
    return KEY_OTHER;
  }

  // The Latin-1 character a key press types, or -1.
  function keyChar(e) {
    const named = { Enter: 13, Backspace: 8, Escape: 27, Tab: 9 };
    let c = -1;
    if (e.key in named) c = named[e.key];
    else if (e.key.length === 1 && e.key.charCodeAt(0) <= 255) c = e.key.charCodeAt(0);
    if (c >= 0 && e.ctrlKey) {
      if (c >= 0x40 && c <= 0x7f) return c & 0x1f;
      if (c >= 0x20) return -1;
    }
    return c;
  }

  function onKey(e, down) {
    if (ended || e.target instanceof HTMLInputElement) return;
    if (e.altKey || e.metaKey || e.key === 'Alt' || e.key === 'Meta' || e.key === 'F10') {
      // The menu bar's keys: Alt with the menu's mnemonic opens it.
      if (down && e.altKey && e.code === 'Key' + zk.menuMnemonic) {
        openMenu(menu().hidden);
        e.preventDefault();
      }
      // A program that asked for keys hears of Alt itself.
      if (e.key === 'Alt' && (zk.inputWanted & INPUT.KEYS) !== 0) {
        queue(WINDOW_GRAPHICS, down ? MSG.KEY_DOWN : MSG.KEY_UP, KEY.ALT);
      } else {
        queue(WINDOW_GRAPHICS, MSG.OTHER);
      }
      return;
    }
    if (down && !menu().hidden) {
      if (e.key === 'Escape') {
        openMenu(false);
        e.preventDefault();
        return;
      }
      const entry = menuEntries.find((m) => m.mnemonic && e.code === 'Key' + m.mnemonic);
      if (entry) {
        runItem(entry);
        e.preventDefault();
        return;
      }
    }
    let code = keyCode(e);
    const letter = String.fromCharCode(code);
    if (e.ctrlKey && KIT_LETTER_OF[letter]) code = KIT_LETTER_OF[letter].charCodeAt(0);
    const target = $('textpanel').contains(document.activeElement) ? WINDOW_TEXT : WINDOW_GRAPHICS;
    if (!down) {
      queue(target, MSG.KEY_UP, code);
      return;
    }
    queue(target, MSG.KEY_DOWN, code);
    const c = keyChar(e);
    // The digit of the key's place, which the kit types instead when a program asks for it.
    const place = e.ctrlKey ? null : /^(?:Digit|Numpad)([0-9])$/.exec(e.code);
    const digit = place ? place[1].charCodeAt(0) : 0;
    if (c >= 0 || digit !== 0) queue(target, MSG.CHAR, c, digit);
    // Keep the browser's own meaning from Ctrl+letters and from typed characters (Space scrolls,
    // '/' searches); function keys stay the browser's.
    if ((e.ctrlKey && /^[A-Z]$/.test(letter)) || c >= 0) e.preventDefault();
    // A program that asked for keys has the arrows and the page keys too (they would scroll).
    if ((zk.inputWanted & INPUT.KEYS) !== 0 && code >= KEY.LEFT && code < KEY.F1) e.preventDefault();
  }

  // The picture's pixel under a pointer event, or null outside the picture.
  function canvasPixel(canvas, e) {
    const rect = canvas.getBoundingClientRect();
    const column = Math.floor(((e.clientX - rect.left) * canvas.width) / rect.width);
    const row = Math.floor(((e.clientY - rect.top) * canvas.height) / rect.height);
    if (column < 0 || row < 0 || column >= canvas.width || row >= canvas.height) return null;
    return [column, row];
  }

  // A pointer message at the picture's pixel under the event; nothing outside the picture.
  function queueAt(canvas, e, kind, c) {
    const at = canvasPixel(canvas, e);
    if (at) queue(WINDOW_GRAPHICS, kind, at[0], at[1], c);
  }

  // The left button, a finger or a pen touching the picture: a click where it touches, at once
  // (not when it lifts, and however it slides after). Each finger is its own pointer, so a second
  // finger fires while the first holds a truck's button. Motion, the middle and right buttons,
  // every release and the wheel go only to a program that asked for them, so that a classic
  // program's pace never changes and a recording made by touch holds the classic lines.
  const BUTTON_BITS = [1, 4, 2]; // PointerEvent.buttons bit of the left, middle and right button
  function setUpPointer(canvas) {
    const wanted = (bit) => (zk.inputWanted & bit) !== 0;
    canvas.addEventListener('pointerdown', (e) => {
      // Cancelling the press keeps the browser from making mouse events of a touch as well.
      e.preventDefault();
      openMenu(false);
      if (e.button === 0) queueAt(canvas, e, MSG.LBUTTON_DOWN);
      else if ((e.button === 1 || e.button === 2) && wanted(INPUT.BUTTONS)) queueAt(canvas, e, MSG.BUTTON_DOWN, e.button + 1);
    });
    canvas.addEventListener('pointermove', (e) => {
      // A mouse button pressed or let go while another is held comes as a move.
      if (e.button >= 1 && e.button <= 2 && wanted(INPUT.BUTTONS)) {
        const down = (e.buttons & BUTTON_BITS[e.button]) !== 0;
        queueAt(canvas, e, down ? MSG.BUTTON_DOWN : MSG.BUTTON_UP, e.button + 1);
      } else if (wanted(INPUT.MOTION)) {
        queueAt(canvas, e, MSG.MOUSE_MOVE);
      }
    });
    canvas.addEventListener('pointerup', (e) => {
      if (wanted(INPUT.BUTTONS) && e.button >= 0 && e.button <= 2) queueAt(canvas, e, MSG.BUTTON_UP, e.button + 1);
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener(
      'wheel',
      (e) => {
        if (!wanted(INPUT.WHEEL) || e.deltaY === 0) return;
        e.preventDefault();
        queueAt(canvas, e, MSG.WHEEL, e.deltaY < 0 ? 1 : -1);
      },
      { passive: false },
    );
  }

  // A key typed by a tap on its button: the messages a key press of the keyboard gives. A truck's
  // button then stands pressed, as the choice it made; the pause button does not choose.
  function typeKey(key, marks = true) {
    if (ended) return;
    const code = key.toUpperCase().charCodeAt(0);
    queue(WINDOW_GRAPHICS, MSG.KEY_DOWN, code);
    queue(WINDOW_GRAPHICS, MSG.CHAR, key.charCodeAt(0));
    queue(WINDOW_GRAPHICS, MSG.KEY_UP, code);
    if (marks) markKey(key);
  }

  // The button of the key typed last stands pressed, as the choice it made.
  function markKey(key) {
    for (const button of $('keys').children) {
      if (button.dataset.key === key) button.setAttribute('aria-pressed', 'true');
      else if (button.dataset.key.length > 0 && key.length > 0) button.setAttribute('aria-pressed', 'false');
    }
  }

  // A button that types its key on pointer down, not on the click after it: a tap acts at once,
  // as a key does.
  function keyButton(button, key, marks) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      typeKey(key, marks);
    });
    button.addEventListener('click', (e) => {
      // A click without a pointer (the keyboard's Enter or Space on the button).
      if (e.detail === 0) typeKey(key, marks);
    });
  }

  function setUpKeys() {
    const keys = Module.zkKeys || [];
    const bar = $('keys');
    // No destructuring: Emscripten's JavaScript optimizer does not read it.
    for (const entry of keys) {
      const key = entry[0];
      const label = entry[1];
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = key;
      button.textContent = label;
      button.setAttribute('aria-pressed', 'false');
      keyButton(button, key, true);
      bar.append(button);
    }
    bar.hidden = keys.length === 0;
    const pause = Module.zkPauseKey || '';
    if (pause.length === 1) {
      keyButton($('pause'), pause, false);
      $('pause').hidden = false;
    }
  }

  // While the game is played the page holds still: a swipe does not move it.
  function updatePlaying() {
    document.body.classList.toggle('playing', !ended);
    scalePicture();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if ($('frame').requestFullscreen) $('frame').requestFullscreen().catch(() => {});
  }

  function setUpPage() {
    const canvas = $('graphics');
    setUpKeys();
    setUpPointer(canvas);
    // Any click, tap or key lets the sound play; on every one, as the output may be opened later
    // (sound switched on from the Run menu).
    const startSound = () => {
      if (zk.audio && zk.audio.state === 'suspended') zk.audio.resume();
    };
    for (const kind of ['pointerdown', 'keydown', 'touchstart']) {
      document.addEventListener(kind, startSound, { capture: true, passive: true });
    }
    document.addEventListener('keydown', (e) => {
      if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key.length === 1) markKey(e.key);
      onKey(e, true);
    });
    document.addEventListener('keyup', (e) => onKey(e, false));
    document.addEventListener('pointerdown', (e) => {
      if (!$('menubar').contains(e.target)) openMenu(false);
    });
    $('menu-title').addEventListener('click', () => openMenu(menu().hidden));
    // The window's close is the page's Quit, asked first: one slip of a finger must not end a game.
    $('close').addEventListener('click', () => {
      if (ended) return;
      openMenu(false);
      $('confirm-close').hidden = false;
      $('end-game').focus();
    });
    $('end-game').addEventListener('click', () => {
      $('confirm-close').hidden = true;
      queue(WINDOW_GRAPHICS, MSG.DESTROY);
    });
    $('keep-playing').addEventListener('click', () => {
      $('confirm-close').hidden = true;
    });
    $('again').addEventListener('click', () => location.reload());
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('fold').addEventListener('click', () => {
      const folded = $('textpanel').classList.toggle('folded');
      $('fold').setAttribute('aria-expanded', folded ? 'false' : 'true');
    });
    // A hidden tab is a program in the background: the kit halts it if it asked to.
    document.addEventListener('visibilitychange', () => queue(WINDOW_GRAPHICS, MSG.FOCUS, document.hidden ? 0 : 1));
    $('download').addEventListener('click', downloadScript);
    $('load').addEventListener('click', () => $('upload').click());
    $('upload').addEventListener('change', uploadScript);
    $('script-note').addEventListener('click', () => note(''));
    // The picture follows the room it has: the window, fullscreen, a phone turned.
    if (window.ResizeObserver) new ResizeObserver(scalePicture).observe($('stage'));
    window.addEventListener('resize', scalePicture);
    document.addEventListener('fullscreenchange', scalePicture);
    scalePicture();
  }

  // The largest picture the stage holds, a whole number of device pixels wide, sampled
  // nearest-neighbour; a whole factor wherever one is within a few per cent of the room.
  function scalePicture() {
    const canvas = $('graphics');
    const stage = $('stage');
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    if (width <= 0 || height <= 0) return;
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(width / canvas.width, height / canvas.height) * ratio;
    const whole = Math.floor(fit);
    const devicePixels = whole >= 1 && whole >= fit * 0.97 ? whole * canvas.width : Math.max(1, Math.floor(fit * canvas.width));
    const factor = devicePixels / canvas.width / ratio;
    canvas.style.width = devicePixels / ratio + 'px';
    canvas.style.height = canvas.height * factor + 'px';
    zk.scale = factor;
  }

  function note(line) {
    $('script-note').textContent = line;
  }

  // The recording and its companion (where the session stood when it began): two files, both
  // needed to replay a recording begun in the middle of a game.
  const COMPANION_PATH = SCRIPT_PATH + '.session';
  function download(path, name) {
    const data = FS.readFile(path);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], { type: 'text/plain' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function downloadScript() {
    if (!FS.analyzePath(SCRIPT_PATH).exists) {
      note('No recording yet: Record Script (Ctrl+R) writes one.');
      return;
    }
    download(SCRIPT_PATH, 'VEXLO.SCR');
    if (FS.analyzePath(COMPANION_PATH).exists) download(COMPANION_PATH, 'VEXLO.SCR.session');
  }

  // One or two files: a script, and perhaps its companion (named *.session).
  async function uploadScript(e) {
    const files = Array.from(e.target.files);
    e.target.value = '';
    const companion = files.find((file) => /\.session$/i.test(file.name));
    const script = files.find((file) => file !== companion);
    if (!script) {
      note('Load the recording itself too, not only its companion ' + companion.name + '.');
      return;
    }
    // Both read before either is written: the folder is saved between two awaits.
    const scriptBytes = new Uint8Array(await script.arrayBuffer());
    const companionBytes = companion ? new Uint8Array(await companion.arrayBuffer()) : null;
    FS.writeFile(SCRIPT_PATH, scriptBytes);
    // A companion left from an earlier recording would belong to another script.
    if (companionBytes) FS.writeFile(COMPANION_PATH, companionBytes);
    else if (FS.analyzePath(COMPANION_PATH).exists) FS.unlink(COMPANION_PATH);
    note(script.name + (companion ? ' and its companion are' : ' is') +
      ' now VEXLO.SCR: Playback Script (Ctrl+P) or Play One Script (Ctrl+O) plays it.');
  }

  // The folder the program keeps its files in (scripts, scores, settings) lives in the browser's
  // storage. A change is saved once the program waits again, not at the call: a file written as a
  // temporary and renamed over the kept one is saved whole, and the temporary never is.
  let saving = false;
  let saveAgain = false;
  let saveQueued = false;
  function saveScripts() {
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    FS.syncfs(false, (err) => {
      saving = false;
      if (err) console.warn('saving the kept files failed', err);
      zk.saves++;
      if (saveAgain) {
        saveAgain = false;
        saveScripts();
      }
    });
  }
  function saveSoon() {
    if (saveQueued) return;
    saveQueued = true;
    // The program runs to its next wait without a break: a microtask runs only after that.
    queueMicrotask(() => {
      saveQueued = false;
      saveScripts();
    });
  }
  const kept = (path) =>
    typeof path === 'string' && (path.startsWith('/') ? path : FS.cwd() + '/' + path).startsWith(SCRIPT_DIR + '/');
  // Every call that changes a file or a folder, whichever of them the program's library makes.
  function saveAfterChanges() {
    const byPath = ['mknod', 'rename', 'unlink', 'rmdir', 'chmod', 'truncate'];
    for (const name of byPath) {
      const call = FS[name];
      FS[name] = function (path, second) {
        const result = call.apply(this, arguments);
        if (kept(path) || (name === 'rename' && kept(second))) saveSoon();
        return result;
      };
    }
    for (const name of ['write', 'ftruncate', 'fchmod']) {
      const call = FS[name];
      FS[name] = function (stream) {
        const result = call.apply(this, arguments);
        const path = typeof stream === 'number' ? (FS.getStream(stream) || {}).path : stream && stream.path;
        if (kept(path)) saveSoon();
        return result;
      };
    }
  }

  const zk = {
    inputWanted: 0, // the kit's VEXLO_INPUT_* bits
    wakeups: 0, // times the wait resumed (input or a tick): a halted page adds none
    presents: 0, // frames the program showed, an empty one too
    canvasPuts: 0, // pixels put on a canvas: a still page adds none
    saves: 0,
    scale: 1,
    menuMnemonic: null,
    firstFrameMs: null,
    ended: false,
    timerScheduled: () => timer !== null,
    // The kit's sound output: a Web Audio context, which a browser lets play only after the
    // user's first click or key.
    audio: null,
    audioState: () => (zk.audio ? zk.audio.state : 'none'),
    soundOpened(context) {
      zk.audio = context;
    },

    createWindows(graphicsTitle, menuTitle, textTitle, textWidth, textHeight) {
      // The bar carries the program's name, as the tab does.
      $('graphics-title').textContent = document.title || graphicsTitle;
      mnemonicLabel($('menu-title'), menuTitle);
      zk.menuMnemonic = mnemonicOf(menuTitle);
      $('text-title').textContent = textTitle;
      $('text').width = textWidth;
      $('text').height = textHeight;
      menu().replaceChildren();
      menuEntries.length = 0;
    },

    addMenuItem(text, id, checkable, checked, grayed) {
      const li = document.createElement('li');
      if (text === null) {
        li.className = 'separator';
        li.setAttribute('role', 'separator');
        menu().append(li);
        return;
      }
      let [label, accel] = text.split('\t');
      if (accel) accel = accel.replace(/^Ctrl\+(.)$/, (all, l) => 'Ctrl+' + (MOVED_ACCELERATORS[l] || l));
      const entry = { id, checkable, grayed, element: li, mnemonic: mnemonicOf(label) };
      li.className = 'item' + (grayed ? ' grayed' : '');
      li.setAttribute('role', checkable ? 'menuitemcheckbox' : 'menuitem');
      if (grayed) li.setAttribute('aria-disabled', 'true');
      li.dataset.id = id;
      const mark = document.createElement('span');
      mark.className = 'mark';
      const name = document.createElement('span');
      name.className = 'label';
      mnemonicLabel(name, label);
      const keys = document.createElement('span');
      keys.className = 'accel';
      keys.textContent = accel || '';
      li.append(mark, name, keys);
      li.addEventListener('click', () => runItem(entry));
      menuEntries.push(entry);
      menu().append(li);
      if (checkable) zk.checkMenuItem(id, checked);
    },

    checkMenuItem(id, checked) {
      for (const entry of menuEntries) {
        if (entry.id !== id || !entry.checkable) continue;
        entry.element.querySelector('.mark').textContent = checked ? '✓' : '';
        entry.element.setAttribute('aria-checked', checked ? 'true' : 'false');
      }
    },

    showWindows() {
      holdScreen();
      status.hidden = true;
      $('frame').hidden = false;
      $('textpanel').hidden = false;
      updatePlaying();
      fetchTextFaceSoon();
    },

    setTextVisible(visible) {
      $('textpanel').hidden = !visible;
      updatePlaying();
      fetchTextFaceSoon();
    },

    textFaceReady: false,

    takeInput: () => input.shift() || null,

    wait(timeoutMs) {
      return new Promise((resolve) => {
        if (input.length > 0) {
          resolve();
          return;
        }
        wake = resolve;
        if (timeoutMs >= 0) {
          // Whole milliseconds, rounded up: a timer that fires early only wakes the program to wait again.
          timer = setTimeout(() => {
            timer = null;
            wake = null;
            zk.wakeups++;
            resolve();
          }, Math.ceil(timeoutMs));
        }
      });
    },

    // The pixels of a width x height part of a window at (x, y); nothing when it is empty.
    present(which, rgba, width, height, x, y) {
      const canvas = which === WINDOW_TEXT ? $('text') : $('graphics');
      if (width > 0 && height > 0) {
        const image = new ImageData(new Uint8ClampedArray(rgba), width, height);
        canvas.getContext('2d').putImageData(image, x, y);
        zk.canvasPuts++;
      }
      if (which === WINDOW_GRAPHICS) {
        zk.presents++;
        if (zk.firstFrameMs === null) zk.firstFrameMs = performance.now();
      }
    },

    calendarTime: () => (fixedTime !== null ? fixedTime + (performance.now() - startMs) / 1000 : Date.now() / 1000),

    // The program has ended, however it ended (its own Quit, or the Run menu's): the page says so
    // over the last picture and offers one way back in.
    programEnded() {
      if (ended) return;
      ended = true;
      zk.ended = true;
      openMenu(false);
      $('confirm-close').hidden = true;
      updatePlaying();
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      $('ended-line').textContent = (document.title || 'The program') + ' has ended.';
      $('ended').hidden = false;
      zk.releaseScreen();
      $('again').focus();
    },

    // Read by the tests: the picture as the canvas holds it.
    picture() {
      const canvas = $('graphics');
      return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    },
  };
  Module.zk = zk;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(SCRIPT_DIR);
    FS.mount(IDBFS, {}, SCRIPT_DIR);
    FS.chdir(SCRIPT_DIR);
    addRunDependency('zk-scripts');
    FS.syncfs(true, (err) => {
      if (err) console.warn('reading the script folder failed', err);
      removeRunDependency('zk-scripts');
    });
    saveAfterChanges();
    FS.mkdir('/faces');
    const faces = Module.zkFaces || {};
    for (const family in faces) {
      if (family === TEXT_FACE) continue;
      const dependency = 'zk-face ' + family;
      addRunDependency(dependency);
      fetchFace(family).then(() => removeRunDependency(dependency));
    }
  });

  // A face file into /faces, where the program looks for it.
  function fetchFace(family) {
    const faces = Module.zkFaces || {};
    return fetch(faces[family])
      .then((response) => {
        if (!response.ok) throw new Error(faces[family] + ': ' + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => FS.writeFile('/faces/' + family, new Uint8Array(bytes)))
      .catch((error) => {
        console.error(error);
        // Text needs its face: without it the program would draw no letters.
        say('The page could not load its text face ' + faces[family] + '.');
        throw error;
      });
  }

  // The text panel's face comes only when the panel is shown: a game that keeps it hidden never
  // waits for it. Asked once the program waits again, so that a panel shown and hidden at once
  // (the kit shows its windows, the game hides the text) asks for nothing.
  const TEXT_FACE = 'VEXLO-fixed'; // the kit's family name for the text window's face
  let textFaceAsked = false;
  function fetchTextFaceSoon() {
    queueMicrotask(() => {
      if (textFaceAsked || $('textpanel').hidden || !(TEXT_FACE in (Module.zkFaces || {}))) return;
      textFaceAsked = true;
      fetchFace(TEXT_FACE).then(() => {
        zk.textFaceReady = true;
        queue(WINDOW_TEXT, MSG.PAINT);
      }, () => {});
    });
  }

  // The program's main has returned (its own Quit): with the program suspended in its waits, that
  // is when the runtime's last resumption finishes.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => {
    if (typeof Asyncify === 'object' && Asyncify.currData) {
      Asyncify.whenDone().then(zk.programEnded, zk.programEnded);
    } else {
      zk.programEnded();
    }
  });

  // The program's WebAssembly beside its script. Loaded here rather than by the runtime so that a
  // failed fetch ends in the page's one line, not in an unhandled rejection and a blank page.
  const wasmUrl = document.currentScript.src.replace(/\.js(\?.*)?$/, '.wasm');
  Module.instantiateWasm = (imports, receive) => {
    fetch(wasmUrl)
      .then((response) => {
        if (!response.ok) throw new Error(wasmUrl + ': ' + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((result) => receive(result.instance, result.module))
      .catch((error) => Module.onAbort(error));
    return {};
  };

  Module.print = (line) => console.log(line);
  Module.printErr = (line) => console.warn(line);
  Module.onAbort = (what) => {
    ended = true;
    $('frame').hidden = true;
    $('textpanel').hidden = true;
    console.error(what);
    say('The program could not start: its WebAssembly did not load or run in this browser.');
  };

  // The screen stays on while the game runs. A browser lets the lock go with a hidden tab, so it is
  // taken again when the tab is back; a refusal (a battery saver) leaves the game as it is.
  let screenLock = null;
  function holdScreen() {
    if (ended || document.hidden || screenLock !== null || !navigator.wakeLock) return;
    screenLock = 'asking';
    navigator.wakeLock.request('screen').then(
      (lock) => {
        screenLock = lock;
        lock.addEventListener('release', () => {
          screenLock = null;
        });
        if (ended) lock.release();
      },
      () => {
        screenLock = null;
      },
    );
  }
  document.addEventListener('visibilitychange', holdScreen);
  zk.screenHeld = () => screenLock !== null && screenLock !== 'asking' && !screenLock.released;
  zk.releaseScreen = () => {
    if (screenLock !== null && screenLock !== 'asking') screenLock.release();
  };

  // Visited once, the page plays offline: its service worker keeps the page's files. Registered
  // once the page has loaded, so that it never competes with the start for the network.
  if (Module.zkServiceWorker && 'serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register(Module.zkServiceWorker).catch((error) => console.warn('no offline copy:', error));
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUpPage);
  else setUpPage();
})();
