// The page around the game: its options, the saved folder in IndexedDB, the
// browser's Back and Escape, the tab's visibility, links, fetch, the text
// field, and `window.quorl`, the hook that tests read the game through.
// Runs inside the generated module's scope, before the game starts.
var quorlPage = (function() {
  var params = new URLSearchParams(location.search);
  var page = {};
  var saving = false, saveAgain = false;
  var saves = 0;

  // The studio service serves the page at /play/, so its API is this origin;
  // ?studio=HOST:PORT points the game at another.
  var studio = params.get('studio');
  Module['arguments'] = ['--studio-host', studio || location.host,
                         '--api', studio ? 'http://' + studio : location.origin,
                         '--page', location.origin + location.pathname];
  if (/^[0-9]{1,19}$/.test(params.get('seed') || '')) Module['arguments'].push('--seed', params.get('seed'));
  if (params.get('renderer') === 'software') Module['arguments'].push('--renderer', 'software');

  Module['canvas'] = document.getElementById('canvas');
  Module['print'] = function(text) { console.info(text); };
  Module['printErr'] = function(text) { console.warn(text); };

  // data.ini and the service token live in /data, kept in IndexedDB. The game
  // starts only once what was kept there has been read back. (The packed
  // content's loader has its own preRun already.)
  //
  // Two tabs of the game would each keep their own copy and the later save
  // would undo the other's, so one tab at a time holds the saved folder; a
  // second one waits until the first is closed.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('quorl-data');
    var load = function() {
      FS.syncfs(true, function(err) {
        if (err) console.warn('Saved progress could not be read: ' + err);
        removeRunDependency('quorl-data');
      });
    };
    if (!navigator.locks) return load();
    var waiting = setTimeout(function() {
      document.getElementById('loading-text').textContent =
          'Quorl Quiz is open in another tab. Close it to play here.';
    }, 1500);
    navigator.locks.request('quorl-quiz-saved-progress', function() {
      clearTimeout(waiting);
      document.getElementById('loading-text').textContent = 'Loading Quorl Quiz…';
      load();
      // Held for as long as this page lives.
      return new Promise(function() {});
    });
  });

  // One write to IndexedDB at a time; a save that comes during one is written
  // right after it.
  page.persist = function() {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function(err) {
      saving = false;
      if (err) console.warn('Progress could not be kept: ' + err);
      else saves++;
      if (saveAgain) { saveAgain = false; page.persist(); }
    });
  };

  document.addEventListener('visibilitychange', function() {
    var shown = document.visibilityState === 'visible';
    if (!shown && Module['calledRun']) page.persist();
    if (Module['_quorl_web_visible']) Module['_quorl_web_visible'](shown ? 1 : 0);
  });

  // The browser's Back is the game's Back key: one entry of our own stays on
  // the history, and going back from it is handed to the game.
  history.pushState({quorl: true}, '');
  window.addEventListener('popstate', function() {
    history.pushState({quorl: true}, '');
    back();
  });
  function back() { if (Module['_quorl_web_back']) Module['_quorl_web_back'](); }
  // Escape on the canvas reaches the game through SDL; anywhere else on the
  // page it is handed over here.
  document.addEventListener('keyup', function(e) {
    if (e.key === 'Escape' && !page.dialogOpen && e.target !== Module['canvas']) back();
  });

  // Browsers start audio suspended until a gesture; a finger's lift counts as
  // one on phones, where the press alone may not.
  ['touchend', 'pointerup', 'keydown'].forEach(function(type) {
    document.addEventListener(type, function() {
      var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    });
  });

  page.open = function(url) {
    var w = window.open(url, '_blank', 'noopener,noreferrer');
    if (w) w.opener = null;
  };

  page.fetch = function(id, method, url, headers, body) {
    var init = {method: method, headers: headers, credentials: 'omit'};
    if (body && method !== 'GET' && method !== 'HEAD') init.body = body;
    var done = function(status, text) {
      ccall('quorl_web_fetch_done', null, ['number', 'number', 'string'], [id, status, text]);
    };
    fetch(url, init).then(function(r) {
      return r.text().then(function(t) { done(r.status, t); });
    }).catch(function() { done(0, ''); });
  };

  // The text-input dialog is the page's own field, so a phone's keyboard
  // comes up for it; a message uses the same panel without the field.
  var form = document.getElementById('quorl-dialog');
  var field = document.getElementById('quorl-dialog-text');
  var label = document.getElementById('quorl-dialog-label');
  var cancel = document.getElementById('quorl-dialog-cancel');
  var current = null;
  function close(ok) {
    if (!current) return;
    var c = current;
    current = null;
    page.dialogOpen = false;
    form.hidden = true;
    if (c.id > 0) ccall('quorl_web_dialog_done', null, ['number', 'number', 'string'],
                        [c.id, ok ? 1 : 0, ok ? field.value : '']);
  }
  // A name is kept to 24 characters (kMaxNameChars, online/player_name.h), cut
  // here as it is typed rather than after; maxlength counts UTF-16 units.
  var kMaxChars = 24;
  field.addEventListener('input', function() {
    var chars = Array.from(field.value);
    if (chars.length > kMaxChars) field.value = chars.slice(0, kMaxChars).join('');
  });
  page.dialog = function(id, prompt, initial) {
    close(false);
    current = {id: id};
    page.dialogOpen = true;
    label.textContent = prompt;
    field.hidden = false;
    cancel.hidden = false;
    field.value = initial;
    form.hidden = false;
    field.focus();
  };
  page.message = function(text) {
    close(false);
    current = {id: 0};
    page.dialogOpen = true;
    label.textContent = text;
    field.hidden = true;
    cancel.hidden = true;
    form.hidden = false;
  };
  form.addEventListener('submit', function(e) { e.preventDefault(); close(true); });
  cancel.addEventListener('click', function() { close(false); });
  form.addEventListener('keyup', function(e) { if (e.key === 'Escape') close(false); });

  page.firstFrame = function() {
    window.quorl.firstFrameMs = performance.now();
    document.body.classList.add('running');
  };

  // The test hook.
  window.quorl = {
    firstFrameMs: null,
    screen: function() { return Module['calledRun'] ? UTF8ToString(_quorl_web_screen()) : ''; },
    entities: function() { return JSON.parse(UTF8ToString(_quorl_web_entities())); },
    // Where a tap on the N-th (from 1) live entity of a kind lands, in design
    // units: the centre of its bounds less the scroll origin, as the scripted
    // driver's tap-kind takes it. Null when there is none.
    centre: function(kind, nth) {
      var found = this.entities().filter(function(e) { return e.kind === kind; })[(nth || 1) - 1];
      if (!found) return null;
      return {x: found.x + found.w / 2 - _quorl_web_scroll_x(),
              y: found.y + found.h / 2 - _quorl_web_scroll_y()};
    },
    // Writes of the saved folder to IndexedDB that have finished.
    saves: function() { return saves; },
    // The game service and usage events as the game calls them.
    service: {
      signIn: function() { _quorl_web_sign_in(); },
      signedIn: function() { return _quorl_web_signed_in() !== 0; },
      postScore: function(board, value) {
        ccall('quorl_web_post_score', null, ['string', 'number'], [board, value]);
      },
      usage: function(label) { ccall('quorl_web_usage', null, ['string'], [label]); },
    },
    // Whether a sound is playing, and whether the browser lets it be heard.
    playing: function(sound) { return ccall('quorl_web_playing', 'number', ['string'], [sound]) !== 0; },
    audible: function() {
      var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
      return !!ctx && ctx.state === 'running';
    },
    // Game frames run since start.
    frame: function() { return _quorl_web_frame(); },
    // Where a design-space point (768 x 1280) is on the page, in CSS pixels.
    toPage: function(x, y) {
      var r = Module['canvas'].getBoundingClientRect();
      var s = Math.min(r.width / 768, r.height / 1280);
      return {x: r.left + (r.width - 768 * s) / 2 + x * s,
              y: r.top + (r.height - 1280 * s) / 2 + y * s};
    },
  };
  return page;
})();
