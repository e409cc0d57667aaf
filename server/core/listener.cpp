#include "listener.h"

#include <sys/socket.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "bounded_server.h"
#include "log.h"

namespace ledgora::server {
namespace {

// Set by the pre-routing hook and read by the logger. It can be thread-local because a worker
// handles one request at a time.
thread_local std::chrono::steady_clock::time_point request_started;

// A status outside the list shares the internal_error body, a 503 for example.
std::string default_error_body(int status) {
  switch (status) {
    case 404:
      return service_error_body("resource_not_found", "not found");
    case 405:
      return service_error_body("method_not_allowed", "method not allowed");
    case 413:
      return service_error_body("request_body_too_large", "request body too large");
    case 400:
      return service_error_body("bad_request", "malformed request");
    default:
      return service_error_body("internal_error", "internal error");
  }
}

}  // namespace

std::string service_error_body(const std::string& code, const std::string& message) {
  // dump() is strict here and throws on invalid UTF-8, so both arguments must be valid. The
  // message also fills long_message.
  return nlohmann::json({{"errors", nlohmann::json::array({{{"code", code},
                                                            {"message", message},
                                                            {"long_message", message},
                                                            {"meta", nlohmann::json::object()}}})}})
      .dump();
}

Listener::Listener(ListenerOptions options)
    : Listener(std::move(options), std::make_unique<BoundedServer>()) {}

Listener::Listener(ListenerOptions options, std::unique_ptr<httplib::Server> server)
    : options_(std::move(options)), server_(std::move(server)) {
  // Calling an empty std::function throws, so the default goes in before the handlers that call it
  // are installed.
  if (!options_.error_body) options_.error_body = default_error_body;
  install_common_handlers();
}

Result<std::unique_ptr<Listener>> Listener::tls(ListenerOptions options,
                                                const std::string& certificate_file,
                                                const std::string& key_file) {
  auto server = std::make_unique<BoundedTlsServer>(certificate_file.c_str(), key_file.c_str());
  if (!server->is_valid()) return make_error("cannot load the TLS certificate " + certificate_file);
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  return std::unique_ptr<Listener>(new Listener(std::move(options), std::move(server)));
}

// The thread must be joined before the members go: it uses them, and destroying a joinable
// std::thread ends the process.
Listener::~Listener() { stop(); }

// The lambdas keep `this`, which stays valid because a Listener owns the server that stores them
// and can be neither copied nor moved.
void Listener::install_common_handlers() {
  server_->set_payload_max_length(options_.max_body_bytes);
  // SO_REUSEADDR only: httplib's default also sets SO_REUSEPORT, which would let
  // a second stack silently share a port with a running one.
  server_->set_socket_options([this](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // httplib calls this before it binds the socket; bind() needs the descriptor afterwards to
    // raise the backlog.
    socket_ = sock;
  });
  server_->set_read_timeout(options_.read_timeout);
  server_->set_write_timeout(options_.write_timeout);
  const std::size_t workers = options_.workers;
  // httplib takes ownership of the returned pool and deletes it when its accept loop ends.
  server_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // The logger runs on the thread that handled the request.
  server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    request_started = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->set_exception_handler(
      [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
          // An exception_ptr can only be examined by rethrowing it. Whatever does not derive from
          // std::exception stays "unknown".
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        log_line(LogLevel::kError, options_.name,
                 {{"event", "handler_exception"}, {"path", req.path}, {"error", what}});
        res.status = 500;
        // The exception text goes to the log alone; the client gets the general body for a 500.
        res.set_content(options_.error_body(500), "application/json");
      });
  server_->set_error_handler(
      httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
        // A body that a handler wrote itself is kept, so a route can answer errors in its own
        // format.
        if (res.body.empty()) res.set_content(options_.error_body(res.status), "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                request_started)
                          .count();
    std::string method = req.method;
    // The parameter changes the logged verb only; httplib has already routed the request by its
    // real one.
    if (req.has_param("_method")) method = req.get_param_value("_method");
    const LogLevel level = res.status >= 500   ? LogLevel::kError
                           : res.status >= 400 ? LogLevel::kWarn
                                               : LogLevel::kInfo;
    // The path comes without its query. The byte count is that of res.body, so an answer streamed
    // by a content provider counts as 0.
    nlohmann::json fields = {{"method", method},
                             {"path", req.path},
                             {"status", res.status},
                             {"ms", ms},
                             {"bytes", res.body.size()}};
    // The id the client was given, so a reported id finds this line.
    if (res.has_header("X-Request-Id")) fields["requestId"] = res.get_header_value("X-Request-Id");
    log_line(level, options_.name, std::move(fields));
  });
}

Status Listener::bind(int port) {
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return make_error(options_.name + ": cannot bind 127.0.0.1");
  } else {
    if (!server_->bind_to_port("127.0.0.1", port))
      return make_error(options_.name + ": cannot bind 127.0.0.1:" + std::to_string(port));
    // Stored only after the bind has worked, so port() keeps its earlier value when a fixed port
    // is refused.
    port_ = port;
  }
  // httplib listens with a compiled-in backlog of 5, which a burst of clients
  // overflows; listen() again on the bound socket raises it.
  if (::listen(socket_, options_.backlog) != 0)
    return make_error(options_.name + ": cannot listen on 127.0.0.1:" + std::to_string(port_));
  return {};
}

Status Listener::serve() {
  // Reset before the thread exists; doing it later could wipe out the true that a thread ending at
  // once has stored.
  finished_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    finished_ = true;
  });
  // stop() only works once the accept loop runs, so wait for it here.
  while (!server_->is_running() && !finished_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The accept loop has already ended. Joining here leaves thread_ empty, so a later stop() has
  // nothing to do.
  if (finished_) {
    thread_.join();
    return make_error(options_.name + ": the listener stopped at once");
  }
  return {};
}

void Listener::stop() {
  // Returns at once if serve() never ran or failed, or if an earlier stop() joined the thread, so
  // the destructor may follow an explicit stop().
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace ledgora::server
