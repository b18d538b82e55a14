/*
 * Round-trip tests of the signature functions with freshly generated keys. A table of edited
 * signature files, contents, comments and keys expects a specific SignatureCheck for each edit.
 * Separate tests compare streamed and one-shot hashing and check when signing is refused.
 */
#include "updates/signature.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kes::updates {
namespace {

TEST(Signature, AcceptsOnlyTheSignedBytesUnderTheSignedNameAndKey) {
  KeyPair key = generateKeyPair();
  KeyPair otherKey = generateKeyPair();
  const std::string comment = trustedComment("dir/pkg.tar.xz", "2013_3_002");
  const std::string sig = signFile(hashBytes("package bytes"), comment, key.secretKey);
  ASSERT_FALSE(sig.empty());

  std::string flipped = sig;
  // Changes one character of the signature line. The final character is '\n' and the two before it
  // are '=' padding, since 64 bytes give 88 characters. Index size-5 is therefore the character
  // carrying the top six bits of the last byte. 'A' becomes 'B' and any other character becomes
  // 'A', so the byte always changes.
  flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == 'A' ? 'B' : 'A';
  std::string renamed = sig;
  // The first "pkg" sits in the comment line, so the signed comment no longer matches the stored
  // signature.
  renamed.replace(renamed.find("pkg"), 3, "new");

  struct Case {
    const char* what;
    std::string signatureFile, content, expectedComment, publicKey;
    SignatureCheck result;
  } cases[] = {
      {"valid", sig, "package bytes", comment, key.publicKey, SignatureCheck::Valid},
      {"tampered bytes", sig, "package bytez", comment, key.publicKey,
       SignatureCheck::BadSignature},
      {"other key", sig, "package bytes", comment, otherKey.publicKey,
       SignatureCheck::BadSignature},
      {"served under another name", sig, "package bytes",
       trustedComment("dir/new.tar.xz", "2013_3_002"), key.publicKey, SignatureCheck::OtherFile},
      {"offered as another package", sig, "package bytes",
       trustedComment("dir/pkg.tar.xz", "2013_3_003"), key.publicKey, SignatureCheck::OtherFile},
      {"comment edited", renamed, "package bytes", comment, key.publicKey,
       SignatureCheck::BadSignature},
      {"signature edited", flipped, "package bytes", comment, key.publicKey,
       SignatureCheck::BadSignature},
      {"no public key", sig, "package bytes", comment, "", SignatureCheck::BadPublicKey},
      {"secret key as public key", sig, "package bytes", comment, key.secretKey,
       SignatureCheck::BadPublicKey},
      {"empty file", "", "package bytes", comment, key.publicKey, SignatureCheck::Malformed},
      {"no comment line", sig.substr(sig.find('\n') + 1), "package bytes", comment, key.publicKey,
       SignatureCheck::Malformed},
      {"oversized", sig + std::string(kMaxSignatureFile, '\n'), "package bytes", comment,
       key.publicKey, SignatureCheck::Malformed},
  };
  // SCOPED_TRACE labels any failure with the case name, since every case shares one EXPECT.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verifyFile(c.signatureFile, hashBytes(c.content), c.expectedComment, c.publicKey),
              c.result);
  }
}

// 200000 bytes cover three full 64 KiB blocks plus a 3392-byte tail, so the streamed hash is
// compared with the one-shot hash across block boundaries.
TEST(Signature, HashOfAFileEqualsHashOfItsBytes) {
  kes::test::TempDir dir;
  std::string bytes(200000, 'q');
  auto file = dir.write("pkg", bytes);
  EXPECT_EQ(hashFile(file), hashBytes(bytes));
  EXPECT_FALSE(hashFile(dir / "missing"));
}

// A 32-byte public key fails the 64-byte secret-key decode. A comment containing '\n' is refused
// even with a good key.
TEST(Signature, RefusesToSignWithABadKeyOrAMultiLineComment) {
  KeyPair key = generateKeyPair();
  EXPECT_EQ(signFile(hashBytes("x"), "path=a id=b", key.publicKey), "");
  EXPECT_EQ(signFile(hashBytes("x"), "path=a\nid=b", key.secretKey), "");
}

}  // namespace
}  // namespace kes::updates
