/*
 * Decides the paper and margins of each print and answers the page's own print requests with GTK's
 * dialog. A request for a paper waits in a single slot until a print takes it, which puts the slot
 * back to A4, so one request affects one print. Both the dialog path here and print_page_to_pdf
 * take from that slot and pass the result to page_setup_for, so their pages are laid out alike.
 * The settings chosen in the dialog are kept per view and freed with it.
 */
#include "platform/linux/print_setup.h"

#include <utility>

#include "platform/linux/pdf_print.h"

namespace ledgora::platform::gtk {
namespace {

struct PaperSpec {
  double width_mm, height_mm, top_mm, side_mm, bottom_mm;
};

// Margins in millimetres; WebKit does not apply CSS @page margins. A roll's
// page is as long as a receipt.
PaperSpec spec_of(PrintPaper paper) {
  switch (paper) {
    case PrintPaper::kA5:
      return {148, 210, 10, 10, 10};
    case PrintPaper::kRoll80:
      return {80, 210, 4, 4, 4};
    case PrintPaper::kA4:
      // A4 shares the return below the switch, which also gives a value outside the enum a usable
      // sheet.
      break;
  }
  return {210, 297, 12, 12, 16};
}

// Main thread only; consumed by the next print.
PaperRequest& next_paper() {
  static PaperRequest request;
  return request;
}

// One per view, owned by the view's object data. `parent` is borrowed and no reference is taken on
// it.
struct PrintState {
  GtkWindow* parent;
  GtkPrintSettings* settings;  // owned; the user's last choices, or null
};

void free_state(gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  if (state->settings != nullptr) g_object_unref(state->settings);
  delete state;
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  // Taken before the dialog opens, so a print the user cancels uses up the request too and the
  // next one starts from A4.
  GtkPageSetup* setup = page_setup_for(take_next_print_paper());
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(setup);
  // Null until a dialog has been confirmed once; the first dialog then opens with its own
  // defaults.
  if (state->settings != nullptr)
    webkit_print_operation_set_print_settings(operation, state->settings);
  if (webkit_print_operation_run_dialog(operation, state->parent) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    // The getter lends its settings, so a reference is needed to keep them after the operation.
    // The new reference is taken before the old one is dropped because both can be the same
    // object, the one handed in above; the other order could free it in between.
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

std::optional<PrintPaper> print_paper_from_name(std::string_view name) {
  if (name == "a4") return PrintPaper::kA4;
  if (name == "a5") return PrintPaper::kA5;
  if (name == "roll80") return PrintPaper::kRoll80;
  return std::nullopt;
}

GtkPageSetup* page_setup_for(const PaperRequest& request) {
  const PrintPaper paper = request.paper;
  const PaperSpec spec = spec_of(paper);
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* size = nullptr;
  if (paper == PrintPaper::kA4) {
    size = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  } else if (paper == PrintPaper::kA5) {
    size = gtk_paper_size_new("iso_a5");
  } else {
    // A roll has no standard name, so its size is built from the fixed width and the measured
    // length: a 120 mm receipt gets a page of 80 x 120 mm.
    size = gtk_paper_size_new_custom("ledgora_roll_80mm", "80 mm rulo", spec.width_mm,
                                     request.roll_length_mm, GTK_UNIT_MM);
  }
  // The setup copies the size, so ours is freed right after. This call leaves the margins alone,
  // hence the four explicit ones below.
  gtk_page_setup_set_paper_size(setup, size);
  gtk_paper_size_free(size);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, spec.top_mm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, spec.side_mm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, spec.side_mm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, spec.bottom_mm, GTK_UNIT_MM);
  return setup;
}

void use_paper_for_next_print(PaperRequest request) { next_paper() = request; }

// Reads and resets in one step, so a request cannot leak into a second print.
PaperRequest take_next_print_paper() { return std::exchange(next_paper(), PaperRequest{}); }

void attach_print_setup(WebKitWebView* view, GtkWindow* parent) {
  auto* state = new PrintState{parent, nullptr};
  // Ties the state to the view's lifetime: free_state runs when the view is finalized, so the bare
  // pointer given to on_print stays valid as long as the view can emit.
  g_object_set_data_full(G_OBJECT(view), "ledgora-print-state", state, free_state);
  g_signal_connect(view, "print", G_CALLBACK(on_print), state);
  set_pdf_print_view(view);
  // "destroy" comes before the view's memory is released, so the PDF printer drops its bare
  // pointer in time.
  g_signal_connect(view, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer) { set_pdf_print_view(nullptr); }), nullptr);
}

}  // namespace ledgora::platform::gtk
