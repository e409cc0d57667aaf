#include "platform/linux/print_setup.h"

#include "platform/linux/pdf_print.h"

namespace ledgora::platform::gtk {
namespace {

// Page margins in millimetres; WebKit does not apply CSS @page margins.
constexpr double kTopMm = 12, kSideMm = 12, kBottomMm = 16;

struct PrintState {
  GtkWindow* parent;
  GtkPrintSettings* settings;  // owned; the user's last choices, or null
};

void free_state(gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  if (state->settings != nullptr) g_object_unref(state->settings);
  delete state;
}

GtkPageSetup* a4_setup() {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup, a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, kTopMm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, kSideMm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, kSideMm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, kBottomMm, GTK_UNIT_MM);
  return setup;
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  GtkPageSetup* setup = a4_setup();
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(setup);
  if (print_armed_to_pdf(operation)) return TRUE;
  if (state->settings != nullptr)
    webkit_print_operation_set_print_settings(operation, state->settings);
  if (webkit_print_operation_run_dialog(operation, state->parent) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation);
    if (chosen != nullptr) {
      g_object_ref(chosen);
      if (state->settings != nullptr) g_object_unref(state->settings);
      state->settings = chosen;
    }
  }
  return TRUE;  // handled: no second dialog from WebKit
}

}  // namespace

void attach_print_setup(WebKitWebView* view, GtkWindow* parent) {
  auto* state = new PrintState{parent, nullptr};
  g_object_set_data_full(G_OBJECT(view), "ledgora-print-state", state, free_state);
  g_signal_connect(view, "print", G_CALLBACK(on_print), state);
}

}  // namespace ledgora::platform::gtk
