/*
 * Shows the sign-in form and turns a posted form into a redirect to the desktop program. The GET
 * handler validates the request's three values and writes them into hidden fields; the POST
 * handler gets them back from the browser and validates them again, since nothing is kept on the
 * server between the two. A sign-in then runs on one leased database connection: check the
 * password, find the organization, issue the code. A step that fails shows the form again with its
 * own status and message, so a code leaves only through the last redirect.
 */
#include "authorize_page.h"

#include "auth/desktop_code.h"
#include "auth/password_check.h"
#include "auth/users.h"
#include "authorize_request.h"
#include "core/log.h"

namespace ledgora::web {
namespace {

// Works in a single pass, so the ampersand of an entity it has just written is not escaped again:
// a<b becomes a&lt;b. Both kinds of quotes are covered because results also go into attribute
// values. Bytes of multi-byte UTF-8 characters fall through unchanged.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Placed inside the page because the policy set in send_page has default-src 'none' and allows
// inline styles only; a separate stylesheet would be blocked.
constexpr const char* kStyle = R"css(
body{font-family:system-ui,sans-serif;background:#f5f3ef;color:#1f2937;display:flex;min-height:100vh;align-items:center;justify-content:center;margin:0}
main{background:#fff;border-radius:12px;box-shadow:0 1px 3px rgba(0,0,0,.12);padding:32px;width:100%;max-width:380px}
h1{font-size:22px;margin:0 0 8px}p{margin:0 0 20px;color:#4b5563;font-size:14px}
label{display:block;font-size:14px;font-weight:600;margin:14px 0 6px}
input{width:100%;box-sizing:border-box;padding:10px;border:1px solid #d1d5db;border-radius:8px;font-size:15px}
.error{background:#fef2f2;color:#b91c1c;border-radius:8px;padding:10px;font-size:14px;margin-bottom:8px}
.actions{display:flex;gap:8px;margin-top:22px}button{flex:1;padding:10px;border-radius:8px;font-size:15px;cursor:pointer}
.primary{background:#7c4a1e;color:#fff;border:0}.secondary{background:#fff;border:1px solid #d1d5db;color:#1f2937}
)css";

// Inserts `body` as raw HTML, so callers must escape whatever came from the request before they
// pass it.
void send_page(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  // The address of the GET page carries the state and the challenge; without this header a browser
  // could pass it on as the referrer.
  res.set_header("Referrer-Policy", "no-referrer");
  // Says the same as frame-ancestors below, for browsers that do not know that directive.
  res.set_header("X-Frame-Options", "DENY");
  // The form may only post here; the redirect after it goes to the loopback callback.
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' "
                 "http://127.0.0.1:*; frame-ancestors 'none'; base-uri 'none'");
  res.set_content(
      "<!doctype html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      "<title>Ledgora’ya giriş</title><style>" +
          std::string(kStyle) + "</style></head><body><main>" + body + "</main></body></html>",
      "text/html; charset=utf-8");
}

// `email` is filled in again after a failed attempt, the password is not. An empty `error` leaves
// out the alert box, as on the first visit.
void send_form(httplib::Response& res, int status, const AuthorizeRequest& r,
               const std::string& email, const std::string& error) {
  std::string body =
      "<h1>Ledgora’ya giriş yapın</h1><p>Giriş yaptıktan sonra masaüstü uygulamasına "
      "döneceksiniz.</p>";
  if (!error.empty()) body += "<div class=\"error\" role=\"alert\">" + escape(error) + "</div>";
  // The port is an int and needs no escaping; the other values are escaped. formnovalidate lets
  // the cancel button submit although the required email field is empty. The password field is not
  // marked required, so the POST handler has to deal with an empty one.
  body +=
      "<form method=\"post\" action=\"/desktop/authorize\">"
      "<input type=\"hidden\" name=\"port\" value=\"" +
      std::to_string(r.port) +
      "\">"
      "<input type=\"hidden\" name=\"state\" value=\"" +
      escape(r.state) +
      "\">"
      "<input type=\"hidden\" name=\"code_challenge\" value=\"" +
      escape(r.code_challenge) +
      "\">"
      "<label for=\"email\">E-posta</label>"
      "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" required "
      "value=\"" +
      escape(email) +
      "\">"
      "<label for=\"password\">Şifre</label>"
      "<input id=\"password\" name=\"password\" type=\"password\" "
      "autocomplete=\"current-password\">"
      "<div class=\"actions\">"
      "<button class=\"secondary\" type=\"submit\" name=\"action\" value=\"cancel\" "
      "formnovalidate>Vazgeç</button>"
      "<button class=\"primary\" type=\"submit\" name=\"action\" value=\"sign_in\">Giriş "
      "yap</button>"
      "</div></form>";
  send_page(res, status, body);
}

// Shows a page instead of redirecting: when the values are invalid there is no usable callback
// port to send the browser to.
void send_invalid(httplib::Response& res) {
  send_page(res, 400,
            "<h1>Geçersiz giriş bağlantısı</h1><p>Bu bağlantı eksik ya da bozuk. Masaüstü "
            "uygulamasından tekrar giriş yapmayı deneyin.</p>");
}

// 303 makes the browser fetch the new location with GET, so the posted email and password are not
// sent along to the callback. The location may hold a code, hence no-store.
void redirect(httplib::Response& res, const std::string& location) {
  res.status = 303;
  res.set_header("Location", location);
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
}

}  // namespace

// The handlers stay in `server` after this returns, so `lockout` and `clock` are captured by
// value; `pool` is captured by reference.
void mount_web(httplib::Server& server, db::ConnectionPool& pool,
               const auth::PasswordLockout& lockout, auth::Clock clock) {
  server.Get("/desktop/authorize", [](const httplib::Request& req, httplib::Response& res) {
    auto r = parse_authorize_request(req.get_param_value("port"), req.get_param_value("state"),
                                     req.get_param_value("code_challenge"));
    if (!r) return send_invalid(res);
    send_form(res, 200, r.value(), "", "");
  });

  server.Post("/desktop/authorize", [&pool, lockout, clock = std::move(clock)](
                                        const httplib::Request& req, httplib::Response& res) {
    auto r = parse_authorize_request(req.get_param_value("port"), req.get_param_value("state"),
                                     req.get_param_value("code_challenge"));
    if (!r) return send_invalid(res);
    // Comes after the validation because cancel_url needs the port and the state, and before the
    // field checks because a cancelled form may be empty.
    if (req.get_param_value("action") == "cancel") return redirect(res, cancel_url(r.value()));

    const std::string email = req.get_param_value("email");
    const std::string password = req.get_param_value("password");
    // Answered before a connection is leased, so an incomplete form costs no database work.
    if (email.empty() || password.empty())
      return send_form(res, 400, r.value(), email, "E-posta adresinizi ve şifrenizi girin.");
    auto lease = pool.acquire();
    if (!lease) {
      server::log_line(server::LogLevel::kError, "web",
                       {{"error", "database unavailable: " + lease.error().message}});
      return send_form(res, 503, r.value(), email,
                       "Şu an giriş yapılamıyor. Biraz sonra tekrar deneyin.");
    }
    // Refers into `lease`, which therefore has to live until the handler is done with the
    // database.
    db::Database& db = *lease.value();
    // An error here means the check itself could not be carried out and gives 500. A wrong
    // password or a locked user is a successful check with its own outcome, handled below.
    auto user = auth::check_password_sign_in(db, email, password, lockout, clock);
    if (!user) {
      server::log_line(server::LogLevel::kError, "web", {{"error", user.error().message}});
      return send_form(res, 500, r.value(), email, "Bir sorun oluştu. Lütfen tekrar deneyin.");
    }
    // Has to come before the general test below, which would otherwise report a lock as a wrong
    // password.
    if (user->outcome == auth::PasswordCheck::kLocked)
      return send_form(res, 429, r.value(), email,
                       "Hesabınız çok fazla hatalı deneme nedeniyle geçici olarak kilitlendi.");
    // Every remaining outcome gets one text and one status, so the page does not reveal whether
    // the email or the password was wrong. From here on the user is accepted and user_id can be
    // used.
    if (user->outcome != auth::PasswordCheck::kAccepted)
      return send_form(res, 401, r.value(), email, "E-posta veya şifre yanlış.");
    auto organization = auth::default_organization(db, user->user_id);
    if (!organization) {
      server::log_line(server::LogLevel::kError, "web", {{"error", organization.error().message}});
      return send_form(res, 500, r.value(), email, "Bir sorun oluştu. Lütfen tekrar deneyin.");
    }
    // Done last, so no code is created for a sign-in that an earlier step turned down.
    auto code =
        auth::issue_desktop_code(db, user->user_id, organization.value(), r->code_challenge);
    if (!code) {
      server::log_line(server::LogLevel::kError, "web", {{"error", code.error().message}});
      return send_form(res, 500, r.value(), email, "Bir sorun oluştu. Lütfen tekrar deneyin.");
    }
    redirect(res, callback_url(r.value(), code.value()));
  });
}

}  // namespace ledgora::web
