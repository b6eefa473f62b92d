#pragma once

#include <string>
#include <vector>

// The server's own TLS certificate, for a server that was given none.
namespace servercertificate {

// Writes a new self-signed certificate (ECDSA P-256, ten years) valid for
// the given host names and IP addresses, and its key (owner-only) as PEM.
bool makeSelfSigned(const std::string &certPath, const std::string &keyPath, const std::vector<std::string> &hosts,
                    std::string *error);

// The SHA-256 fingerprint of a PEM certificate as "AB:CD:...", as browsers
// and `openssl x509 -fingerprint -sha256` show it; empty when unreadable.
std::string fingerprint(const std::string &certPath);

} // namespace servercertificate
