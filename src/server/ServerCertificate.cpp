/*
 * Creates a self-signed TLS certificate with OpenSSL, writes it and its private key as PEM files,
 * and reports a certificate's SHA-256 fingerprint. makeSelfSigned builds a P-256 key and an X.509
 * certificate that names itself as issuer. It adds CA and server extensions, lists every host as a
 * subject alternative name and signs the certificate. It then writes the key file before the
 * certificate file. fingerprint reads a PEM certificate back and formats its digest as
 * colon-separated hexadecimal.
 */
#include "server/ServerCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace servercertificate {

namespace {

// Lets std::unique_ptr free OpenSSL objects with their own free function, so every early return
// releases the key and the certificate.
template<typename T, void (*Free)(T *)>
struct COpenSslDeleter
{
    void operator()(T *p) const { Free(p); }
};
using CKey = std::unique_ptr<EVP_PKEY, COpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CCertificate = std::unique_ptr<X509, COpenSslDeleter<X509, X509_free>>;

bool isIpAddress(const std::string &host)
{
    // Sixteen bytes hold the largest result, an IPv6 address. The parsed bytes themselves are
    // discarded.
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

bool addExtension(X509 *certificate, int nid, const std::string &value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject of the context, which the "hash" subject key
    // identifier needs.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Opens for writing with the given permissions from the first byte on.
FILE *createFile(const std::string &path, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return nullptr;
    ::fchmod(fd, mode);
    FILE *file = ::fdopen(fd, "w");
    if (!file)
        ::close(fd);
    return file;
}

// Writes a file and flushes it to disk; false when any step failed.
template<typename Write>
bool writeFile(const std::string &path, mode_t mode, Write write)
{
    FILE *file = createFile(path, mode);
    if (!file)
        return false;
    bool ok = write(file) && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose runs even when writing failed, so the stream is always released.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

} // namespace

bool makeSelfSigned(const std::string &certPath, const std::string &keyPath, const std::vector<std::string> &hosts,
                    std::string *error)
{
    CKey key(EVP_EC_gen("P-256"));
    CCertificate certificate(X509_new());
    if (!key || !certificate) {
        *error = "cannot make a key";
        return false;
    }
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // The serial is encoded as a signed integer, so clearing the top bit keeps the value positive.
    serial[0] &= 0x7f; // a positive serial number
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // Version value 2 means X.509 version 3, which extensions require.
    X509_set_version(certificate.get(), 2);
    // The certificate is valid from an hour before now, so a client whose clock is up to an hour
    // behind still accepts it. It stays valid for 3650 days afterwards.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3650L * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME *name = X509_get_subject_name(certificate.get());
    const std::string commonName = hosts.empty() ? std::string("Melvane Cloud") : hosts.front();
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Melvane Cloud"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);

    std::string altNames;
    // Example: a host name followed by an IP address gives "DNS:<name>,IP:<address>".
    for (const std::string &host : hosts)
        altNames += (altNames.empty() ? "" : ",") + std::string(isIpAddress(host) ? "IP:" : "DNS:") + host;
    // The certificate is its own authority, so clients can trust it as a CA file.
    if (!addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign")
        || !addExtension(certificate.get(), NID_ext_key_usage, "serverAuth")
        || !addExtension(certificate.get(), NID_subject_key_identifier, "hash")
        || (!altNames.empty() && !addExtension(certificate.get(), NID_subject_alt_name, altNames))
        || X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        *error = "cannot sign the certificate";
        return false;
    }

    const bool written = writeFile(keyPath, 0600, [&](FILE *file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    }) && writeFile(certPath, 0644, [&](FILE *file) { return PEM_write_X509(file, certificate.get()) == 1; });
    if (!written) {
        *error = "cannot write " + certPath + " and " + keyPath;
        ::unlink(certPath.c_str());
        return false;
    }
    return true;
}

std::string fingerprint(const std::string &certPath)
{
    FILE *file = std::fopen(certPath.c_str(), "r");
    if (!file)
        return {};
    CCertificate certificate(PEM_read_X509(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || X509_digest(certificate.get(), EVP_sha256(), digest, &length) != 1)
        return {};
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Example: byte 0xAB gives 'A' from 0xAB>>4 = 10 and 'B' from 0xAB&15 = 11. A 32-byte SHA-256
    // digest yields 95 characters.
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0)
            text += ':';
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

} // namespace servercertificate
