// Where the password of an encrypted secret key comes from: the first line of
// a file (--password-file), or a prompt on the controlling terminal with echo
// off. Either is asked only when an encrypted key is read.
#pragma once

#include <filesystem>

#include "sign_update/minisign_signer.h"

namespace sign_update {

PasswordSource password_from_file(std::filesystem::path path);

// Fails when there is no terminal to ask on.
PasswordSource password_from_terminal();

}  // namespace sign_update
