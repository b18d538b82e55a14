// Detached Ed25519 signatures of the files served by the update server.
//
// A signature file ("<file>.sig") holds two lines:
//   trusted comment: path=<path below the server's update folder> id=<package identifier>
//   <base64 of the Ed25519 signature of BLAKE2b-512(file) followed by the trusted comment>
// The comment is signed with the file, so a file served under another path or offered as another
// package fails the check: an old, validly signed package cannot be replayed as a new one.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kes::updates {

using ContentHash = std::array<uint8_t, 64>;

struct KeyPair {
  std::string publicKey;  // base64 of 32 bytes: the DATAUPDATES/PublicKey setting
  std::string secretKey;  // base64 of 64 bytes: kept by the publisher only
};

KeyPair generateKeyPair();

ContentHash hashBytes(std::string_view bytes);
std::optional<ContentHash> hashFile(const std::filesystem::path& file);

std::string trustedComment(std::string_view path, std::string_view packageId);

// The text of the signature file; empty when `secretKey` is not a valid base64 secret key.
std::string signFile(const ContentHash& content, std::string_view comment,
                     std::string_view secretKey);

enum class SignatureCheck { Valid, BadPublicKey, Malformed, BadSignature, OtherFile };

// Checks `signatureFile` against the content and the comment the client expects.
SignatureCheck verifyFile(std::string_view signatureFile, const ContentHash& content,
                          std::string_view expectedComment, std::string_view publicKey);

// A short text for the log.
const char* describe(SignatureCheck check);

// Signature files are small; anything larger is not one.
inline constexpr size_t kMaxSignatureFile = 4096;

}  // namespace kes::updates
