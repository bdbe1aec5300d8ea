/*
 * Decides whether a string is an acceptable web address by cutting it into views and checking each
 * against its own character set, without copying or decoding. IsWebAddress takes off the scheme,
 * splits authority from tail, then peels user info and port from the authority until the host is
 * left. The first part that fails ends the check with false.
 */
#include "engine/platform/WebAddress.h"

#include <cctype>
#include <cstddef>
#include <string>

namespace hh {
namespace {

bool IsUnreserved(char c) {
    // The cast matters: the cctype functions are undefined for negative values, which a plain char
    // above 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsSubDelimiter(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Characters of `part` are unreserved, sub-delimiters, percent-escapes or one of `extra`.
bool OnlyAddressCharacters(std::string_view part, std::string_view extra) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '%') {
            // Both digits must lie inside the part: "%4" fails because 0 + 2 reaches its size of
            // 2, while "%41" passes. The skip below lands on the last digit and the loop steps
            // past it.
            if (i + 2 >= part.size() || !IsHex(part[i + 1]) || !IsHex(part[i + 2])) return false;
            i += 2;
        } else if (!IsUnreserved(c) && !IsSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool StartsWithScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    // Only the address is lowered, so `scheme` has to be passed in lower case.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

bool IsHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // An IPv6 literal: hex digits, colons and dots inside the brackets.
        if (host.size() < 3 || host.back() != ']') return false;
        // For "[::1]" this walks "::1"; an empty "[]" has already failed the length test.
        for (char c : host.substr(1, host.size() - 2))
            if (!IsHex(c) && c != ':' && c != '.') return false;
        return true;
    }
    // With no extras, a stray ":", "@" or bracket in a host name is refused.
    return OnlyAddressCharacters(host, "");
}

bool IsPort(std::string_view port) {
    // Five digits at most keep the value within 99999, so the int cannot overflow. A colon with
    // nothing after it is refused; 65535 passes and 65536 does not.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    if (url.size() > kMaxWebAddressBytes) return false;
    std::string_view rest;
    if (StartsWithScheme(url, "http://"))
        rest = url.substr(7);
    else if (StartsWithScheme(url, "https://"))
        rest = url.substr(8);
    else
        return false;

    // The authority runs to the first "/", "?" or "#".
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // The npos case is split off because substr with a start past the end throws.
    const std::string_view tail = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        if (!OnlyAddressCharacters(authority.substr(0, at), ":")) return false;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    // A colon with "]" somewhere after it belongs to an IPv6 literal. "[::1]" therefore has no
    // port, while "[::1]:8080" splits at its last colon into host and 8080.
    if (const std::size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        if (!IsPort(authority.substr(colon + 1))) return false;
    }
    if (!IsHost(host)) return false;

    // Path and query, then at most one fragment.
    const std::size_t hash = tail.find('#');
    // Without a "#", hash is npos and this covers the whole tail. "#" is not among the extras, so
    // in "/a#b#c" the fragment "b#c" is refused.
    if (!OnlyAddressCharacters(tail.substr(0, hash), ":@/?")) return false;
    if (hash != std::string_view::npos && !OnlyAddressCharacters(tail.substr(hash + 1), ":@/?")) return false;
    return true;
}

}  // namespace hh
