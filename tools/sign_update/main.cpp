// sign_update: minisign keys, signatures and local releases.
//
//   sign_update keygen --public-key FILE --secret-key FILE [--if-missing]
//   sign_update sign --secret-key FILE [--password-file FILE] [--trusted-comment TEXT]
//                    [--legacy] FILE
//   sign_update publish --secret-key FILE [--password-file FILE] --version V
//                       --base-url URL --feed DIR [--platform P] [--notes TEXT]
//                       [--pub-date DATE] ARCHIVE
//
// publish takes the release's user-local archive (ledgora-V-P.tar.gz from
// `make package`), which is also what the updater installs.
//
// keygen writes the secret key unencrypted: for the local profile's throw-away
// key only. Sign releases with a password-protected key made by `minisign -G`
// and kept elsewhere; its password is read from --password-file or asked for
// on the terminal.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sign_update/minisign_signer.h"
#include "sign_update/password.h"
#include "sign_update/release.h"

namespace {

using namespace sign_update;

struct Args {
  std::string command;
  std::map<std::string, std::string> options;
  std::set<std::string> flags;
  std::vector<std::string> positional;
};

const std::set<std::string> kFlags = {"--if-missing", "--legacy"};

bool parse(int argc, char** argv, Args& args) {
  if (argc < 2) return false;
  args.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (kFlags.contains(a)) {
      args.flags.insert(a);
    } else if (a.starts_with("--")) {
      if (i + 1 >= argc) return false;
      args.options[a] = argv[++i];
    } else {
      args.positional.push_back(a);
    }
  }
  return true;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "sign_update: %s\n", message.c_str());
  return 1;
}

int usage() {
  return fail(
      "usage: sign_update keygen --public-key FILE --secret-key FILE [--if-missing]\n"
      "       sign_update sign --secret-key FILE [--password-file FILE] "
      "[--trusted-comment TEXT] [--legacy] FILE\n"
      "       sign_update publish --secret-key FILE [--password-file FILE] --version V "
      "--base-url URL --feed DIR [--platform P] [--notes TEXT] [--pub-date DATE] ARCHIVE");
}

ledgora::Result<SecretKey> load_key(const Args& args) {
  auto text = read_file(args.options.at("--secret-key"));
  if (!text) return text.error();
  auto file = args.options.find("--password-file");
  return parse_secret_key_file(*text, file != args.options.end() ? password_from_file(file->second)
                                                                 : password_from_terminal());
}

int keygen(const Args& args) {
  const std::filesystem::path pub = args.options.at("--public-key");
  const std::filesystem::path sec = args.options.at("--secret-key");
  if (args.flags.contains("--if-missing") && std::filesystem::exists(pub) &&
      std::filesystem::exists(sec)) {
    return 0;
  }
  // A key pair is made whole or not at all; an existing key is never replaced.
  for (const auto& file : {sec, pub}) {
    if (std::filesystem::exists(file))
      return fail(file.string() + " exists; remove both key files to make a new pair");
  }
  auto pair = generate_key_pair();
  if (!pair) return fail(pair.error().message);
  for (const auto& dir : {pub.parent_path(), sec.parent_path()}) {
    if (!dir.empty()) std::filesystem::create_directories(dir);
  }
  if (auto st = write_file(sec, secret_key_file(pair->secret_key), 0600, Existing::kRefuse); !st)
    return fail(st.error().message);
  if (auto st = write_file(pub, public_key_file(pair->public_key), 0644, Existing::kRefuse); !st)
    return fail(st.error().message);
  return 0;
}

int sign_file(const Args& args) {
  if (args.positional.size() != 1) return usage();
  auto key = load_key(args);
  if (!key) return fail(key.error().message);
  const std::filesystem::path file = args.positional[0];
  auto data = read_file(file);
  if (!data) return fail(data.error().message);
  auto it = args.options.find("--trusted-comment");
  const std::string comment =
      it != args.options.end() ? it->second : "file:" + file.filename().string();
  auto signature = sign(*data, *key, comment, !args.flags.contains("--legacy"));
  if (!signature) return fail(signature.error().message);
  if (auto st = write_file(file.string() + ".minisig", *signature); !st)
    return fail(st.error().message);
  return 0;
}

int publish(const Args& args) {
  if (args.positional.size() != 1) return usage();
  for (const char* required : {"--version", "--base-url", "--feed"}) {
    if (!args.options.contains(required)) return usage();
  }
  auto key = load_key(args);
  if (!key) return fail(key.error().message);
  auto option = [&](const char* name, const char* fallback) {
    auto it = args.options.find(name);
    return it != args.options.end() ? it->second : std::string(fallback);
  };
  const Release release{.archive = args.positional[0],
                        .version = option("--version", ""),
                        .notes = option("--notes", ""),
                        .pub_date = option("--pub-date", ""),
                        .base_url = option("--base-url", ""),
                        .platform = option("--platform", "linux-x86_64"),
                        .feed = option("--feed", "")};
  if (auto st = publish_release(release, *key); !st) return fail(st.error().message);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) return usage();
  if (!args.options.contains("--secret-key")) return usage();
  try {
    if (args.command == "keygen") {
      if (!args.options.contains("--public-key")) return usage();
      return keygen(args);
    }
    if (args.command == "sign") return sign_file(args);
    if (args.command == "publish") return publish(args);
  } catch (const std::exception& e) {  // file-system errors
    return fail(e.what());
  }
  return usage();
}
