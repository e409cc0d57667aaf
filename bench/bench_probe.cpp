// A GTK module (GTK_MODULES=.../libledgora_bench_probe.so) that the benchmark
// loads into both programs alike. For every web view it injects a script that
// reports, as wall-clock milliseconds, when the start page first painted, when
// the root page replaced the splash, and when that page was painted (its fonts
// loaded, two frames later); lines go to $LEDGORA_BENCH_PROBE_FILE. With
// $LEDGORA_BENCH_PROBE_READY (a JavaScript condition) it also reports when the
// condition first held ("ready") and when that state was painted.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kScript = R"js(
(function (readyCondition) {
  var post = function (kind, at) {
    window.webkit.messageHandlers.benchProbe.postMessage(kind + ' ' + at.toFixed(1));
  };
  var origin = performance.timeOrigin;
  try {
    new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (e) {
        if (e.name === 'first-contentful-paint') post('splash', origin + e.startTime);
      });
    }).observe({ type: 'paint', buffered: true });
  } catch (e) {}
  requestAnimationFrame(function () {
    requestAnimationFrame(function () { post('frame', origin + performance.now()); });
  });
  var painted = function (kind) {
    var frames = function () {
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { post(kind, origin + performance.now()); });
      });
    };
    (document.fonts ? document.fonts.ready : Promise.resolve()).then(frames, frames);
  };
  var done = function () {
    if (!document.getElementById('splash') && document.querySelector('[data-testid="root-page"]')) {
      post('root', origin + performance.now());
      painted('painted');
      return true;
    }
    return false;
  };
  var ready = function () {
    if (!readyCondition()) return false;
    post('ready', origin + performance.now());
    painted('readyPainted');
    return true;
  };
  var watch = function (check) {
    if (check()) return;
    new MutationObserver(function (_, observer) { if (check()) observer.disconnect(); })
      .observe(document.documentElement, { childList: true, subtree: true, attributes: true });
  };
  document.addEventListener('DOMContentLoaded', function () {
    watch(done);
    if (readyCondition) watch(ready);
  });
})()js";

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  const char* path = std::getenv("LEDGORA_BENCH_PROBE_FILE");
  if (path == nullptr) return;
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  if (FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s\n", text);
    std::fclose(out);
  }
  g_free(text);
}

gboolean on_load_changed(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
  if (g_object_get_data(G_OBJECT(view), "bench-probe") != nullptr) return TRUE;
  g_object_set_data(G_OBJECT(view), "bench-probe", GINT_TO_POINTER(1));
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(manager, "benchProbe");
  g_signal_connect(manager, "script-message-received::benchProbe", G_CALLBACK(on_message), nullptr);
  const char* condition = std::getenv("LEDGORA_BENCH_PROBE_READY");
  std::string source = kScript;
  source += condition != nullptr && *condition != '\0'
                ? std::string("function () { return ") + condition + "; });"
                : std::string("null);");
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  return TRUE;  // keep the hook
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  // WebKit's helper processes load GTK modules too; only the UI process has views.
  const char* program = g_get_prgname();
  if (program != nullptr && g_str_has_prefix(program, "WebKit")) return;
  // The first load event of each view comes before its first document is committed.
  g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);  // registers the class's signals
  const guint signal = g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW);
  g_signal_add_emission_hook(signal, 0, on_load_changed, nullptr, nullptr);
}
