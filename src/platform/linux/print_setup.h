// Printing from the page (window.print()): A4 with the margins the app's
// printed lists are laid out for (or the paper the page asked for just
// before), and the printer chosen last time in this run.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string_view>

namespace ledgora::platform::gtk {

// Answers the view's print requests with the print dialog over `parent`.
// Main thread only; lives as long as the view.
void attach_print_setup(WebKitWebView* view, GtkWindow* parent);

// The papers printouts are laid out for. WebKit ignores CSS @page sizes, so
// the page names its paper before it prints.
enum class PrintPaper { kA4, kA5, kRoll80 };

// "a4", "a5", "roll80"; nullopt for anything else.
std::optional<PrintPaper> print_paper_from_name(std::string_view name);

// A roll's page is as long as its printout: the page measures it. Sheets
// keep their size.
inline constexpr double kDefaultRollLengthMm = 210;
inline constexpr double kMinRollLengthMm = 40;
inline constexpr double kMaxRollLengthMm = 1000;

struct PaperRequest {
  PrintPaper paper = PrintPaper::kA4;
  double roll_length_mm = kDefaultRollLengthMm;  // a roll's only
};

// The page setup of a paper, portrait, with the margins its layout assumes.
// The caller owns the result.
GtkPageSetup* page_setup_for(const PaperRequest& request);

// Main thread only. The next print request uses `request`; later ones go back to A4.
void use_paper_for_next_print(PaperRequest request);

// Main thread only. The paper for the print starting now, which resets it to A4.
PaperRequest take_next_print_paper();

}  // namespace ledgora::platform::gtk
