/*
 * Signs and verifies update files with libsodium. A file's BLAKE2b hash, from hashBytes or
 * hashFile, is followed by a one-line trusted comment, and that message gets an Ed25519 detached
 * signature. signFile writes the comment line and the base64 signature as two lines. verifyFile
 * reads them back with nextLine and rebuilds the same message from the caller's hash and the
 * file's own comment. Only after the signature holds does it compare that comment with the
 * expected one, so a damaged signature and a mismatched name give different results. Each public
 * function that calls into libsodium starts with initSodium, so callers need no set-up call.
 */
#include "updates/signature.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "settings/data_file.h"

namespace kes::updates {
namespace {

// Starts the first line of a signature file. Only the text after it is signed, since verifyFile
// strips it before building the message.
constexpr std::string_view kCommentPrefix = "trusted comment: ";

void initSodium() {
  if (sodium_init() < 0) std::abort();  // no usable random source: nothing can be trusted
}

// Standard padded base64. The length macro counts a terminating NUL, which is trimmed so the
// string holds only the text; 32 bytes give 44 characters plus that NUL.
std::string toBase64(const unsigned char* bytes, size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// Decodes exactly `size` bytes; nullopt for anything else.
std::optional<std::vector<unsigned char>> fromBase64(std::string_view text, size_t size) {
  // Fails unless the decoder consumed the whole text and filled exactly `size` bytes. A 64-byte
  // secret key given where 32 bytes are expected overruns the buffer and fails. Trailing
  // characters leave `end` short of the text's end. Because no ignore set is passed, any
  // whitespace inside the text also fails.
  std::vector<unsigned char> out(size);
  size_t written = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &written, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      written != size || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return out;
}

// The message is the 64 hash bytes directly followed by the comment bytes, with no separator.
// signFile and verifyFile must both build it here so that they agree.
std::vector<unsigned char> signedMessage(const ContentHash& content, std::string_view comment) {
  std::vector<unsigned char> message(content.begin(), content.end());
  message.insert(message.end(), comment.begin(), comment.end());
  return message;
}

// Cuts the first line off `text` and moves `text` past its '\n'. With no '\n', the rest is the
// line and `text` becomes empty. A trailing '\r' is dropped, so a file with CRLF line ends still
// decodes and verifies.
std::string_view nextLine(std::string_view& text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

// The raw secret key is wiped from the stack once it has been encoded.
KeyPair generateKeyPair() {
  initSodium();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  KeyPair pair{toBase64(pk, sizeof pk), toBase64(sk, sizeof sk)};
  sodium_memzero(sk, sizeof sk);
  return pair;
}

ContentHash hashBytes(std::string_view bytes) {
  initSodium();
  ContentHash hash;
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return hash;
}

// Streams the file in 64 KiB blocks into a BLAKE2b state set to the full 64-byte output, so the
// result equals hashBytes of the same bytes. A read error, seen through ferror after the loop,
// gives nullopt rather than the hash of a prefix.
std::optional<ContentHash> hashFile(const std::filesystem::path& file) {
  initSodium();
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return std::nullopt;
  FilePtr closer(f);
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<unsigned char> block(1 << 16);
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) {
    crypto_generichash_update(&state, block.data(), got);
  }
  if (std::ferror(f)) return std::nullopt;
  ContentHash hash;
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

// Binds a signature to a serving path and a package identifier, giving for example
// "path=dir/pkg.tar.xz id=2013_3_002".
std::string trustedComment(std::string_view path, std::string_view packageId) {
  return "path=" + std::string(path) + " id=" + std::string(packageId);
}

std::string signFile(const ContentHash& content, std::string_view comment,
                     std::string_view secretKey) {
  initSodium();
  std::optional<std::vector<unsigned char>> sk = fromBase64(secretKey, crypto_sign_SECRETKEYBYTES);
  // A newline in the comment would break the two-line format, so such a comment is refused. So is
  // a key that doesn't decode to exactly 64 bytes. Both cases give an empty string.
  if (!sk || comment.find_first_of("\r\n") != std::string_view::npos) return {};
  std::vector<unsigned char> message = signedMessage(content, comment);
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, message.data(), message.size(), sk->data());
  // The decoded secret key is wiped as soon as the signature is made.
  sodium_memzero(sk->data(), sk->size());
  return std::string(kCommentPrefix) + std::string(comment) + "\n" + toBase64(sig, sizeof sig) +
         "\n";
}

SignatureCheck verifyFile(std::string_view signatureFile, const ContentHash& content,
                          std::string_view expectedComment, std::string_view publicKey) {
  initSodium();
  std::optional<std::vector<unsigned char>> pk = fromBase64(publicKey, crypto_sign_PUBLICKEYBYTES);
  if (!pk) return SignatureCheck::BadPublicKey;
  // The size is checked before any parsing. Only the first two lines are read after that, so later
  // lines are ignored.
  if (signatureFile.size() > kMaxSignatureFile) return SignatureCheck::Malformed;
  std::string_view commentLine = nextLine(signatureFile);
  std::optional<std::vector<unsigned char>> sig =
      fromBase64(nextLine(signatureFile), crypto_sign_BYTES);
  // The comment comes from the file, not from the caller. A file validly signed for another path
  // or package therefore passes the cryptographic check and is reported as OtherFile below, rather
  // than as BadSignature.
  if (!commentLine.starts_with(kCommentPrefix) || !sig) return SignatureCheck::Malformed;
  std::string_view comment = commentLine.substr(kCommentPrefix.size());
  std::vector<unsigned char> message = signedMessage(content, comment);
  if (crypto_sign_verify_detached(sig->data(), message.data(), message.size(), pk->data()) != 0) {
    return SignatureCheck::BadSignature;
  }
  return comment == expectedComment ? SignatureCheck::Valid : SignatureCheck::OtherFile;
}

const char* describe(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::Valid:
      return "signature valid";
    case SignatureCheck::BadPublicKey:
      return "no valid public key in DATAUPDATES/PublicKey";
    case SignatureCheck::Malformed:
      return "malformed signature file";
    case SignatureCheck::BadSignature:
      return "signature does not match";
    case SignatureCheck::OtherFile:
      return "signature belongs to another file or package";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace kes::updates
