/*
 * Hashes bytes with SHA-256 and draws random text, both through OpenSSL. Digests and random bytes
 * share one hex encoder, and both random functions draw from one byte source that throws when
 * OpenSSL can't deliver, so no caller goes on with predictable bytes.
 */
#include "crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace standin {
namespace {

std::string to_hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0f];
    }
    return out;
}

std::vector<unsigned char> random_bytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("no secure random source");
    return bytes;
}

} // namespace

// The result is 64 characters long, two for each of the 32 digest bytes.
std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return to_hex(digest, size);
}

std::string random_hex(std::size_t bytes) {
    auto data = random_bytes(bytes);
    return to_hex(data.data(), data.size());
}

// The alphabet must hold 1 to 256 characters, since one byte picks each character. With 10
// characters the limit is 250: bytes 250 to 255 are discarded, because they would make the first
// six characters likelier.
std::string random_from(std::string_view alphabet, std::size_t length) {
    std::string out;
    out.reserve(length);
    // Rejection sampling keeps every character equally likely.
    const unsigned limit = 256 - (256 % alphabet.size());
    while (out.size() < length) {
        // Discarded bytes can leave a batch short, so further batches are drawn until the text is
        // full.
        for (unsigned char byte : random_bytes(length)) {
            if (byte < limit && out.size() < length)
                out += alphabet[byte % alphabet.size()];
        }
    }
    return out;
}

} // namespace standin
