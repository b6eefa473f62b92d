#pragma once

#include <string>

// The HTML the server shows to a person, and the check of where a sign-in
// may send its code.
namespace signinpages {

std::string htmlEscape(const std::string &text);

// The sign-in form; message (may be empty) is shown above it.
std::string loginPage(const std::string &formAction, const std::string &redirectUri, const std::string &name,
                      const std::string &message);
std::string messagePage(const std::string &title, const std::string &text);
std::string defaultTermsPage();

// A code may only go back to the program: its "mvcloudoauth:" scheme, this
// server's own ".../winlogon" page (ownOrigin is "https://host[:port]"),
// or a loopback address where a program on this computer listens. Anything
// else would hand the code to whoever wrote the link.
bool isAllowedRedirect(const std::string &uri, const std::string &ownOrigin, const std::string &winlogonPath);

// Appends "code=<code>" to the redirect location.
std::string redirectWithCode(const std::string &uri, const std::string &code);

} // namespace signinpages
