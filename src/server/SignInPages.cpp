/*
 * Builds the HTML pages the server shows in a browser during sign-in, and decides which redirect
 * targets may receive a sign-in code. Each page goes through page(), which escapes the title and
 * wraps a body whose pieces the caller has already passed through htmlEscape. isAllowedRedirect
 * filters characters first, then accepts three kinds of target: the app scheme, a loopback origin
 * with any path, or exactly this server's origin with the winlogon path. It uses originOf and
 * isLoopbackOrigin to split and classify the URI, and redirectWithCode builds the final location
 * from a URI that passed that check.
 */
#include "server/SignInPages.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>

namespace signinpages {

namespace {

// Longer redirect URIs are refused outright, before any parsing.
constexpr std::size_t maxRedirectLength = 2048;

const char pageStyle[] = "body{font-family:sans-serif;max-width:26em;margin:3em auto;padding:0 1em}"
                         "label{display:block;margin-top:1em}input{width:100%;padding:.4em;box-sizing:border-box}"
                         "button{margin-top:1.5em;padding:.5em 2em}.message{color:#a00}";

// The body is inserted verbatim, so every caller must escape the values it puts into it; only the
// title is escaped here.
std::string page(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"
        + htmlEscape(title) + "</title><style>" + pageStyle + "</style></head><body>\n" + body + "</body></html>\n";
}

// Compares byte by byte after passing each through uint8_t, so tolower never sees a negative char.
// A prefix longer than the text is a mismatch.
bool startsWithNoCase(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// "scheme://authority" of an http(s) URI, or empty.
std::string originOf(const std::string &uri, std::string *rest)
{
    std::size_t start;
    if (startsWithNoCase(uri, "https://"))
        start = 8;
    else if (startsWithNoCase(uri, "http://"))
        start = 7;
    else
        return {};
    const std::size_t end = uri.find_first_of("/?", start);
    *rest = end == std::string::npos ? std::string() : uri.substr(end);
    return uri.substr(0, end);
}

// Only called with origins from originOf, which always contain "://". A bracketed IPv6 host keeps
// its brackets and loses the port after ']'; any other host is cut at its first ':', so
// "LocalHost:8080" becomes "localhost" after lowering.
bool isLoopbackOrigin(const std::string &origin)
{
    const std::size_t hostStart = origin.find("://") + 3;
    std::string host = origin.substr(hostStart);
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        host = close == std::string::npos ? std::string() : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    in_addr address;
    // A whole IPv4 address: "127.0.0.1.example.org" is somebody else's host.
    return host == "localhost" || host == "[::1]"
        || (inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127);
}

} // namespace

// Replaces the five characters that can end a quoted attribute or open a tag; every other byte,
// non-ASCII included, is copied unchanged. The reserve is only a lower bound, since each
// replacement lengthens the output.
std::string htmlEscape(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string loginPage(const std::string &formAction, const std::string &redirectUri, const std::string &name,
                      const std::string &message)
{
    std::string body = "<h1>Melvane Cloud</h1>\n<p>Sign in to synchronise your songs.</p>\n";
    // An empty message adds no alert paragraph at all.
    if (!message.empty())
        body += "<p class=\"message\" role=\"alert\">" + htmlEscape(message) + "</p>\n";
    // The redirect URI rides in a hidden field so the following POST carries it back. The typed
    // name is refilled after a failed attempt, but the password field always starts empty.
    body += "<form method=\"post\" action=\"" + htmlEscape(formAction) + "\">\n"
            "<input type=\"hidden\" name=\"redirect_uri\" value=\"" + htmlEscape(redirectUri) + "\">\n"
            "<label for=\"name\">User name</label>"
            "<input id=\"name\" name=\"name\" autocomplete=\"username\" required autofocus value=\"" + htmlEscape(name) + "\">\n"
            "<label for=\"password\">Password</label>"
            "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required>\n"
            "<button type=\"submit\">Sign in</button>\n</form>\n";
    return page("Melvane Cloud: sign in", body);
}

std::string messagePage(const std::string &title, const std::string &text)
{
    return page(title, "<h1>" + htmlEscape(title) + "</h1>\n<p>" + htmlEscape(text) + "</p>\n");
}

std::string defaultTermsPage()
{
    return page("Melvane Cloud: terms of service",
                "<h1>Terms of service</h1>\n"
                "<p>This server keeps a copy of the songs you synchronise with it. Its operator can read what "
                "is stored here and may remove accounts. Keep your own backups.</p>\n"
                "<p>Accept these terms in Melvane to start synchronising.</p>\n");
}

bool isAllowedRedirect(const std::string &uri, const std::string &ownOrigin, const std::string &winlogonPath)
{
    // Refusing the empty URI here means the prefix checks below never see one.
    if (uri.empty() || uri.size() > maxRedirectLength)
        return false;
    // Nothing that could leave the attribute, the header or the URL it sits in.
    for (unsigned char c : uri) {
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '#'
            || c == '`')
            return false;
    }
    // The app's own scheme is accepted with whatever follows it, once the character filter above
    // has passed.
    if (startsWithNoCase(uri, "mvcloudoauth:"))
        return true;
    std::string rest;
    const std::string origin = originOf(uri, &rest);
    // An '@' would put user information in front of the real host, so such origins are refused.
    if (origin.empty() || origin.find('@') != std::string::npos)
        return false;
    // A loopback origin, over http or https, is accepted with any path and query.
    if (isLoopbackOrigin(origin))
        return true;
    const std::string path = rest.substr(0, rest.find('?'));
    return startsWithNoCase(origin, ownOrigin) && origin.size() == ownOrigin.size() && path == winlogonPath;
}

std::string redirectWithCode(const std::string &uri, const std::string &code)
{
    // A URI that already has a query gets "&code=...", any other gets "?code=..."; for example
    // "mvcloudoauth:done" becomes "mvcloudoauth:done?code=abc".
    const char separator = uri.find('?') == std::string::npos ? '?' : '&';
    return uri + separator + "code=" + code;
}

} // namespace signinpages
