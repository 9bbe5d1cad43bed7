#include "client/tls_tunnel.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "util/error_text.h"
#include "util/shared_library.h"

namespace loom {
namespace {

// The OpenSSL functions the tunnel uses, taken from the system's shared
// library when the first tunnel opens. The declarations come from OpenSSL's
// headers; nothing links against the library.
struct SslApi {
  decltype(&TLS_client_method) client_method = nullptr;
  decltype(&SSL_CTX_new) ctx_new = nullptr;
  decltype(&SSL_CTX_free) ctx_free = nullptr;
  decltype(&SSL_CTX_ctrl) ctx_ctrl = nullptr;
  decltype(&SSL_CTX_set_verify) ctx_set_verify = nullptr;
  decltype(&SSL_CTX_set_default_verify_paths) ctx_set_default_verify_paths = nullptr;
  decltype(&SSL_CTX_get_cert_store) ctx_get_cert_store = nullptr;
  decltype(&SSL_CTX_set_alpn_protos) ctx_set_alpn_protos = nullptr;
  decltype(&SSL_new) ssl_new = nullptr;
  decltype(&SSL_free) ssl_free = nullptr;
  decltype(&SSL_ctrl) ssl_ctrl = nullptr;
  decltype(&SSL_set_fd) set_fd = nullptr;
  decltype(&SSL_set1_host) set1_host = nullptr;
  decltype(&SSL_get0_param) get0_param = nullptr;
  decltype(&X509_VERIFY_PARAM_set1_ip_asc) param_set1_ip_asc = nullptr;
  decltype(&SSL_connect) connect = nullptr;
  decltype(&SSL_read) read = nullptr;
  decltype(&SSL_write) write = nullptr;
  decltype(&SSL_shutdown) shutdown = nullptr;
  decltype(&SSL_get_error) get_error = nullptr;
  decltype(&SSL_get_verify_result) get_verify_result = nullptr;
  decltype(&SSL_get0_alpn_selected) get0_alpn_selected = nullptr;
  decltype(&X509_verify_cert_error_string) verify_error_string = nullptr;
  decltype(&ERR_get_error) err_get = nullptr;
  decltype(&ERR_clear_error) err_clear = nullptr;
  decltype(&ERR_reason_error_string) err_reason = nullptr;
  decltype(&BIO_new_mem_buf) bio_new_mem_buf = nullptr;
  decltype(&BIO_free) bio_free = nullptr;
  decltype(&PEM_read_bio_X509) pem_read_x509 = nullptr;
  decltype(&X509_STORE_add_cert) store_add_cert = nullptr;
  decltype(&X509_free) x509_free = nullptr;
};

// The shared object of Debian 12's OpenSSL 3; the crypto functions are found
// through it, since it depends on libcrypto.
constexpr const char* kSslLibrary = "libssl.so.3";

Expected<SslApi> LoadSsl() {
  void* library = dlopen(kSslLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    return Unexpected(std::string("TLS needs ") + kSslLibrary +
                      ", which cannot be loaded: " + (reason ? reason : "unknown reason"));
  }
  SslApi api;
  const bool ok =
      ResolveSymbol(library, "TLS_client_method", api.client_method) &&
      ResolveSymbol(library, "SSL_CTX_new", api.ctx_new) &&
      ResolveSymbol(library, "SSL_CTX_free", api.ctx_free) &&
      ResolveSymbol(library, "SSL_CTX_ctrl", api.ctx_ctrl) &&
      ResolveSymbol(library, "SSL_CTX_set_verify", api.ctx_set_verify) &&
      ResolveSymbol(library, "SSL_CTX_set_default_verify_paths", api.ctx_set_default_verify_paths) &&
      ResolveSymbol(library, "SSL_CTX_get_cert_store", api.ctx_get_cert_store) &&
      ResolveSymbol(library, "SSL_CTX_set_alpn_protos", api.ctx_set_alpn_protos) &&
      ResolveSymbol(library, "SSL_new", api.ssl_new) && ResolveSymbol(library, "SSL_free", api.ssl_free) &&
      ResolveSymbol(library, "SSL_ctrl", api.ssl_ctrl) && ResolveSymbol(library, "SSL_set_fd", api.set_fd) &&
      ResolveSymbol(library, "SSL_set1_host", api.set1_host) &&
      ResolveSymbol(library, "SSL_get0_param", api.get0_param) &&
      ResolveSymbol(library, "X509_VERIFY_PARAM_set1_ip_asc", api.param_set1_ip_asc) &&
      ResolveSymbol(library, "SSL_connect", api.connect) && ResolveSymbol(library, "SSL_read", api.read) &&
      ResolveSymbol(library, "SSL_write", api.write) &&
      ResolveSymbol(library, "SSL_shutdown", api.shutdown) &&
      ResolveSymbol(library, "SSL_get_error", api.get_error) &&
      ResolveSymbol(library, "SSL_get_verify_result", api.get_verify_result) &&
      ResolveSymbol(library, "SSL_get0_alpn_selected", api.get0_alpn_selected) &&
      ResolveSymbol(library, "X509_verify_cert_error_string", api.verify_error_string) &&
      ResolveSymbol(library, "ERR_get_error", api.err_get) &&
      ResolveSymbol(library, "ERR_clear_error", api.err_clear) &&
      ResolveSymbol(library, "ERR_reason_error_string", api.err_reason) &&
      ResolveSymbol(library, "BIO_new_mem_buf", api.bio_new_mem_buf) &&
      ResolveSymbol(library, "BIO_free", api.bio_free) &&
      ResolveSymbol(library, "PEM_read_bio_X509", api.pem_read_x509) &&
      ResolveSymbol(library, "X509_STORE_add_cert", api.store_add_cert) &&
      ResolveSymbol(library, "X509_free", api.x509_free);
  // The library stays loaded for the rest of the process.
  if (!ok) return Unexpected(std::string("TLS needs ") + kSslLibrary + ", which lacks a required function");
  return api;
}

// Loads OpenSSL once, on first use; later calls return the same outcome.
const Expected<SslApi>& Ssl() {
  static const Expected<SslApi> api = LoadSsl();
  return api;
}

// HTTP/2 over TLS is agreed on by ALPN; a gRPC server refuses a connection
// that did not agree on it.
constexpr unsigned char kAlpnH2[] = {2, 'h', '2'};

// Bytes held in each direction before the tunnel stops reading that side.
constexpr size_t kBufferBytes = 64 << 10;
// The most handed to one SSL_write: one TLS record.
constexpr size_t kRecordBytes = 16 << 10;

bool IsIpAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

std::string HostAndPort(const TlsPeer& peer) {
  if (peer.host.find(':') != std::string::npos) return "[" + peer.host + "]:" + peer.port;
  return peer.host + ":" + peer.port;
}

struct TlsTunnel::State {
  const SslApi& api;
  TlsPeer peer;
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  Fd tcp;
  Fd local;
  // Written to when the tunnel is destroyed, to end the thread's waits.
  Fd stop_read;
  Fd stop_write;
  std::thread thread;

  mutable std::mutex mutex;
  std::optional<std::string> failure;
  // Whether the tunnel is being closed, and whether the thread is in a name
  // lookup, which nothing can interrupt: its owner does not wait for that.
  bool closing = false;
  bool looking_up = false;
  bool left_behind = false;

  explicit State(const SslApi& ssl_api) : api(ssl_api) {}
  ~State() {
    // A thread left behind in a lookup may end while the process exits, when
    // OpenSSL may already be shut down: its objects go with the process.
    if (left_behind) return;
    if (ssl != nullptr) api.ssl_free(ssl);
    if (context != nullptr) api.ctx_free(context);
  }

  void Fail(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!failure) failure = reason;
  }

  // OpenSSL's reason for the last failure of `result` from an SSL call.
  std::string SslFailure(int result) {
    const int kind = api.get_error(ssl, result);
    if (kind == SSL_ERROR_SSL) {
      const long verified = api.get_verify_result(ssl);
      if (verified != X509_V_OK) {
        api.err_clear();
        return std::string("certificate verify failed: ") + api.verify_error_string(verified);
      }
      const unsigned long code = api.err_get();
      api.err_clear();
      const char* reason = code != 0 ? api.err_reason(code) : nullptr;
      return reason != nullptr ? std::string(reason) : "TLS protocol error";
    }
    api.err_clear();
    if (kind == SSL_ERROR_SYSCALL && errno != 0) return SystemErrorText(errno);
    return "the server closed the connection";
  }

  // Waits until `fd` is ready for `events` or the tunnel is stopped; false
  // when stopped.
  bool Wait(int fd, short events) {
    pollfd fds[2] = {{stop_read.Get(), POLLIN, 0}, {fd, events, 0}};
    for (;;) {
      const int ready = ::poll(fds, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return false;
      return (fds[0].revents & POLLIN) == 0;
    }
  }

  Expected<void> ConnectTcp() {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = IsIpAddress(peer.host) ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    // The system's resolver keeps its own time limits; the lookup cannot be
    // stopped, and the call's deadline ends the wait for it.
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (closing) return Unexpected(std::string("stopped"));
      looking_up = true;
    }
    const int looked_up = ::getaddrinfo(peer.host.c_str(), peer.port.c_str(), &hints, &found);
    {
      std::lock_guard<std::mutex> lock(mutex);
      looking_up = false;
      if (closing) {
        if (found != nullptr) freeaddrinfo(found);
        return Unexpected(std::string("stopped"));
      }
    }
    if (looked_up != 0) {
      return Unexpected("cannot resolve " + peer.host + ": " + MessageAsClause(gai_strerror(looked_up)));
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    int last_error = ECONNREFUSED;
    for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
      Fd socket(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         address->ai_protocol));
      if (!socket) {
        last_error = errno;
        continue;
      }
      if (::connect(socket.Get(), address->ai_addr, address->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
          last_error = errno;
          continue;
        }
        if (!Wait(socket.Get(), POLLOUT)) return Unexpected(std::string("stopped"));
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
          last_error = error;
          continue;
        }
      }
      tcp = std::move(socket);
      return Ok();
    }
    return Unexpected("cannot connect to " + HostAndPort(peer) + ": " + SystemErrorText(last_error));
  }

  Expected<void> Handshake() {
    ssl = api.ssl_new(context);
    if (ssl == nullptr || api.set_fd(ssl, tcp.Get()) != 1) return Unexpected(std::string("cannot start TLS"));
    if (IsIpAddress(peer.host)) {
      api.param_set1_ip_asc(api.get0_param(ssl), peer.host.c_str());
    } else {
      // The name goes in the handshake too, for servers that hold several.
      api.ssl_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                   const_cast<char*>(peer.host.c_str()));
      api.set1_host(ssl, peer.host.c_str());
    }
    const std::string failed = "TLS handshake with " + HostAndPort(peer) + " failed: ";
    for (;;) {
      errno = 0;
      const int result = api.connect(ssl);
      if (result == 1) break;
      const int kind = api.get_error(ssl, result);
      if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) {
        if (!Wait(tcp.Get(), kind == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) {
          return Unexpected(std::string("stopped"));
        }
        continue;
      }
      return Unexpected(failed + SslFailure(result));
    }
    const unsigned char* protocol = nullptr;
    unsigned int length = 0;
    api.get0_alpn_selected(ssl, &protocol, &length);
    if (length != 2 || std::memcmp(protocol, "h2", 2) != 0) {
      return Unexpected(failed + "the server does not offer HTTP/2");
    }
    return Ok();
  }

  // Carries bytes both ways until either side closes, the connection fails
  // or the tunnel is stopped.
  void Pump() {
    const std::string broken = "TLS connection to " + HostAndPort(peer) + " failed: ";
    std::string up;           // from the local socket, to be sent to the server
    std::string down;         // from the server, to be written to the local socket
    size_t retry_length = 0;  // an SSL_write to repeat with the same bytes
    bool local_closed = false;
    bool server_closed = false;
    char chunk[kRecordBytes];
    for (;;) {
      short tcp_events = 0;
      bool local_writable_wanted = false;
      for (bool progress = true; progress;) {
        progress = false;
        tcp_events = 0;
        local_writable_wanted = false;
        if (!local_closed && up.size() < kBufferBytes) {
          const ssize_t got =
              ::recv(local.Get(), chunk, std::min(sizeof(chunk), kBufferBytes - up.size()), 0);
          if (got > 0) {
            up.append(chunk, static_cast<size_t>(got));
            progress = true;
          } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            local_closed = true;
          }
        }
        if (!up.empty()) {
          const size_t length = retry_length != 0 ? retry_length : std::min(up.size(), kRecordBytes);
          errno = 0;
          const int sent = api.write(ssl, up.data(), static_cast<int>(length));
          if (sent > 0) {
            up.erase(0, static_cast<size_t>(sent));
            retry_length = 0;
            progress = true;
          } else {
            const int kind = api.get_error(ssl, sent);
            if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) {
              retry_length = length;
              tcp_events |= kind == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            } else {
              Fail(broken + SslFailure(sent));
              return;
            }
          }
        }
        if (!server_closed && down.size() < kBufferBytes) {
          errno = 0;
          const int got =
              api.read(ssl, chunk, static_cast<int>(std::min(sizeof(chunk), kBufferBytes - down.size())));
          if (got > 0) {
            down.append(chunk, static_cast<size_t>(got));
            progress = true;
          } else {
            const int kind = api.get_error(ssl, got);
            if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) {
              tcp_events |= kind == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            } else if (kind == SSL_ERROR_ZERO_RETURN || (kind == SSL_ERROR_SYSCALL && errno == 0)) {
              api.err_clear();
              server_closed = true;
            } else {
              Fail(broken + SslFailure(got));
              return;
            }
          }
        }
        if (!down.empty()) {
          const ssize_t written = ::send(local.Get(), down.data(), down.size(), MSG_NOSIGNAL);
          if (written > 0) {
            down.erase(0, static_cast<size_t>(written));
            progress = true;
          } else if (errno == EAGAIN || errno == EINTR) {
            local_writable_wanted = true;
          } else {
            return;  // the local side is gone: nobody is left to answer
          }
        }
      }
      if (local_closed && up.empty()) {
        // An orderly goodbye; the process may be ending, so no waiting for the reply.
        api.shutdown(ssl);
        return;
      }
      if (server_closed && down.empty()) return;
      pollfd fds[3] = {{stop_read.Get(), POLLIN, 0},
                       {local.Get(),
                        static_cast<short>((!local_closed && up.size() < kBufferBytes ? POLLIN : 0) |
                                           (local_writable_wanted ? POLLOUT : 0)),
                        0},
                       {tcp.Get(), tcp_events, 0}};
      if (::poll(fds, 3, -1) < 0 && errno != EINTR) return;
      if ((fds[0].revents & POLLIN) != 0) return;
    }
  }

  void Run() {
    // OpenSSL writes to the connection with write(2): a server that has hung
    // up must fail the write with EPIPE, not end the process with SIGPIPE.
    // The signal goes to the thread that wrote, so blocking it here suffices.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    Expected<void> connected = ConnectTcp();
    if (connected) connected = Handshake();
    if (!connected) {
      Fail(connected.error().message);
    } else {
      Pump();
    }
    // Closing the local socket tells gRPC that the connection is over.
    local.Reset();
    tcp.Reset();
  }
};

TlsTunnel::TlsTunnel(std::shared_ptr<State> state) : state_(std::move(state)) {}

TlsTunnel::~TlsTunnel() {
  bool in_lookup = false;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closing = true;
    in_lookup = state_->looking_up;
    state_->left_behind = in_lookup;
  }
  const char wake = 0;
  (void)!::write(state_->stop_write.Get(), &wake, 1);
  if (!state_->thread.joinable()) return;
  // A lookup of a name may hang for as long as the system's resolver allows;
  // the command has given up on the call and does not wait for it. The thread
  // keeps its state alive and ends when the lookup does.
  if (in_lookup) {
    state_->thread.detach();
  } else {
    state_->thread.join();
  }
}

std::optional<std::string> TlsTunnel::Failure() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->failure;
}

Expected<std::shared_ptr<TlsTunnel>> TlsTunnel::Open(const TlsPeer& peer, Fd& local) {
  const Expected<SslApi>& loaded = Ssl();
  if (!loaded) return Unexpected(loaded.error());
  const SslApi& api = *loaded;
  auto state = std::make_shared<State>(api);
  state->peer = peer;
  state->context = api.ctx_new(api.client_method());
  if (state->context == nullptr) return Unexpected(std::string("cannot set up TLS"));
  api.ctx_ctrl(state->context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  // Writes may resume from a buffer that has grown (or moved) meanwhile.
  api.ctx_ctrl(state->context, SSL_CTRL_MODE,
               SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
  api.ctx_set_verify(state->context, SSL_VERIFY_PEER, nullptr);
  if (api.ctx_set_alpn_protos(state->context, kAlpnH2, sizeof(kAlpnH2)) != 0) {
    return Unexpected(std::string("cannot set up TLS"));
  }
  if (peer.trusted_pem.empty()) {
    api.ctx_set_default_verify_paths(state->context);
  } else {
    BIO* text = api.bio_new_mem_buf(peer.trusted_pem.data(), static_cast<int>(peer.trusted_pem.size()));
    X509_STORE* store = api.ctx_get_cert_store(state->context);
    int added = 0;
    while (X509* certificate = api.pem_read_x509(text, nullptr, nullptr, nullptr)) {
      if (api.store_add_cert(store, certificate) == 1) ++added;
      api.x509_free(certificate);
    }
    api.bio_free(text);
    api.err_clear();
    if (added == 0) return Unexpected(peer.trusted_name + " holds no certificate that can be read");
  }

  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
    return Unexpected("cannot make a socket pair: " + SystemErrorText(errno));
  }
  local.Reset(ends[0]);
  state->local.Reset(ends[1]);
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return Unexpected("cannot make a pipe: " + SystemErrorText(errno));
  state->stop_read.Reset(stop[0]);
  state->stop_write.Reset(stop[1]);
  state->thread = std::thread([state] { state->Run(); });
  return std::shared_ptr<TlsTunnel>(new TlsTunnel(std::move(state)));
}

}  // namespace loom
