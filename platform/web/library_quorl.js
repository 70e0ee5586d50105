// What the web shell's C++ calls on the page. The page's side of each lives
// in page.js (quorlPage), which runs before the game starts.
mergeInto(LibraryManager.library, {
  quorl_js_fetch: function(id, method, url, headers, body) {
    quorlPage.fetch(id, UTF8ToString(method), UTF8ToString(url),
                    JSON.parse(UTF8ToString(headers)), UTF8ToString(body));
  },
  quorl_js_open: function(url) {
    quorlPage.open(UTF8ToString(url));
  },
  quorl_js_dialog: function(id, prompt, initial) {
    quorlPage.dialog(id, UTF8ToString(prompt), UTF8ToString(initial));
  },
  quorl_js_message: function(text) {
    quorlPage.message(UTF8ToString(text));
  },
  quorl_js_persist: function() {
    quorlPage.persist();
  },
  quorl_js_log: function(text) {
    console.info(UTF8ToString(text));
  },
  // SDL's audio, built here rather than taken from emscripten's ports, calls
  // autoResumeAudioContext and dynCall from its inline JavaScript, where the
  // linker cannot see them; depending on them here brings them in.
  quorl_js_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  quorl_js_first_frame: function() {
    quorlPage.firstFrame();
  },
});
