#include "base/crypto.hpp"

#include <gtest/gtest.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "base/codec.hpp"

namespace orvane::crypto {
namespace {

Bytes fromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

TEST(Sha256, KnownDigests) {
  struct Row {
    std::string message;
    const char* digest;
  };
  const std::vector<Row> rows = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message.substr(0, 20));
    EXPECT_EQ(codec::hexEncode(sha256(row.message)), row.digest);
    EXPECT_EQ(sha256(toBytes(row.message)), sha256(row.message));
  }
}

TEST(HmacSha256, Rfc4231Vectors) {
  struct Row {
    const char* name;
    Bytes key;
    std::string message;
    const char* mac;
  };
  const std::vector<Row> rows = {
      {"case 1", Bytes(20, 0x0B), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"case 2: key Jefe", toBytes("Jefe"), "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"case 6: key longer than a block", Bytes(131, 0xAA), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"empty key and message", Bytes{}, "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(codec::hexEncode(hmacSha256(row.key, row.message)), row.mac);
  }
}

TEST(SecureRandom, GivesTheCountAskedFor) {
  const std::optional<Bytes> a = secureRandom(32);
  const std::optional<Bytes> b = secureRandom(32);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(secureRandom(0), Bytes{});
}

TEST(Uuid, CanonicalUpperCaseVersion4) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = uuidString();
    SCOPED_TRACE(id);
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t k = 0; k < id.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        ASSERT_EQ(id[k], '-');
      } else {
        ASSERT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'A' && id[k] <= 'F'));
      }
    }
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string_view("89AB").find(id[19]), std::string_view::npos);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(Uuid, DistinctAcrossManyDrawsAndInAForkedChild) {
  // More UUIDs than one draw of random bytes holds.
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(uuidString());
  EXPECT_EQ(seen.size(), 1000u);

  // The child's next UUID must not be the one the parent takes next.
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string id = uuidString();
    const ssize_t written = ::write(channel[1], id.data(), id.size());
    ::_exit(written == static_cast<ssize_t>(id.size()) ? 0 : 1);
  }
  const std::string parents = uuidString();
  std::string childs(36, '\0');
  ASSERT_EQ(::read(channel[0], childs.data(), childs.size()), 36);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(channel[0]);
  ::close(channel[1]);
  EXPECT_EQ(status, 0);
  EXPECT_NE(childs, parents);
}

class EcKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = EcPrivateKey::generate();
    ASSERT_TRUE(made.has_value()) << made.error();
    key_.emplace(*made);
  }
  const EcPrivateKey& key() const { return *key_; }

 private:
  std::optional<EcPrivateKey> key_;
};

TEST_F(EcKeyTest, PublicPointIsUncompressed) {
  const Bytes point = key().publicKeyRaw();
  ASSERT_EQ(point.size(), 65u);
  EXPECT_EQ(point[0], 0x04);
  auto* pkey = static_cast<EVP_PKEY*>(key().nativeHandle());
  ASSERT_NE(pkey, nullptr);
  EXPECT_EQ(EVP_PKEY_is_a(pkey, "EC"), 1);
}

TEST_F(EcKeyTest, SignatureVerifiesOnlyForItsMessageAndKey) {
  const Bytes message = toBytes("pairing challenge");
  const auto signature = key().sign(message);
  ASSERT_TRUE(signature.has_value()) << signature.error();
  ASSERT_FALSE(signature->empty());
  EXPECT_EQ((*signature)[0], 0x30);  // DER SEQUENCE
  EXPECT_TRUE(verifyP256(key().publicKeyRaw(), message, *signature));

  EXPECT_FALSE(verifyP256(key().publicKeyRaw(), toBytes("pairing challengE"), *signature));
  Bytes flipped = *signature;
  flipped[flipped.size() - 1] ^= 0x01;
  EXPECT_FALSE(verifyP256(key().publicKeyRaw(), message, flipped));
  EXPECT_FALSE(verifyP256(key().publicKeyRaw(), message, {}));

  auto other = EcPrivateKey::generate();
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(verifyP256(other->publicKeyRaw(), message, *signature));

  const auto empty = key().sign({});
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(verifyP256(key().publicKeyRaw(), {}, *empty));
}

TEST_F(EcKeyTest, MalformedPublicPointsNeverVerify) {
  const Bytes message = toBytes("m");
  const auto signature = key().sign(message);
  ASSERT_TRUE(signature.has_value());
  const Bytes point = key().publicKeyRaw();

  Bytes offCurve = point;
  offCurve[64] ^= 0x01;
  Bytes compressedTag = point;
  compressedTag[0] = 0x02;
  const Bytes shortPoint(point.begin(), point.end() - 1);
  const Bytes compressed = [&] {
    Bytes c(point.begin(), point.begin() + 33);
    c[0] = static_cast<std::uint8_t>(0x02 | (point[64] & 1));
    return c;
  }();
  for (const Bytes& bad : {offCurve, compressedTag, shortPoint, compressed, Bytes{}}) {
    EXPECT_FALSE(verifyP256(bad, message, *signature));
  }
}

// RFC 6979, A.2.5: P-256 with SHA-256, message "sample". Checks that signing and
// verifying hash the message with SHA-256 and read (r, s) in DER, independently of
// our own signer.
TEST(VerifyP256, AcceptsAKnownSignature) {
  const Bytes point = fromHex(
      "0460fed4ba255a9d31c961eb74c6356d68c049b8923b61fa6ce669622e60f29fb6"
      "7903fe1008b8bc99a41ae9e95628bc64f2f1b20c2d7e9f5177a3c294d4462299");
  const Bytes signature = fromHex(
      "3046022100efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716"
      "022100f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8");
  EXPECT_TRUE(verifyP256(point, toBytes("sample"), signature));
  EXPECT_FALSE(verifyP256(point, toBytes("test"), signature));
}

TEST_F(EcKeyTest, Pkcs8DerAndPemRoundTrip) {
  const Bytes der = key().toPkcs8Der();
  ASSERT_FALSE(der.empty());
  const auto fromDer = EcPrivateKey::fromPkcs8Der(der);
  ASSERT_TRUE(fromDer.has_value());
  EXPECT_EQ(fromDer->publicKeyRaw(), key().publicKeyRaw());
  EXPECT_EQ(fromDer->toPkcs8Der(), der);

  const std::string pem = key().toPem();
  EXPECT_EQ(pem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
  const auto fromPem = EcPrivateKey::fromPem(pem);
  ASSERT_TRUE(fromPem.has_value());
  EXPECT_EQ(fromPem->publicKeyRaw(), key().publicKeyRaw());

  // The restored key is the same private key: it signs for the original public point.
  const auto signature = fromPem->sign(toBytes("after restart"));
  ASSERT_TRUE(signature.has_value());
  EXPECT_TRUE(verifyP256(key().publicKeyRaw(), toBytes("after restart"), *signature));
}

TEST_F(EcKeyTest, CopiesShareTheKey) {
  const EcPrivateKey copy = key();
  EXPECT_EQ(copy.nativeHandle(), key().nativeHandle());
}

TEST(EcPrivateKeyImport, RefusesWhatIsNotAP256PrivateKey) {
  auto key = EcPrivateKey::generate();
  ASSERT_TRUE(key.has_value());
  const Bytes der = key->toPkcs8Der();
  const std::string pem = key->toPem();

  EXPECT_FALSE(EcPrivateKey::fromPkcs8Der({}).has_value());
  EXPECT_FALSE(EcPrivateKey::fromPkcs8Der(toBytes("not a key")).has_value());
  EXPECT_FALSE(EcPrivateKey::fromPkcs8Der(Bytes(der.begin(), der.begin() + der.size() / 2)).has_value());
  Bytes trailing = der;
  trailing.push_back(0x00);
  EXPECT_FALSE(EcPrivateKey::fromPkcs8Der(trailing).has_value());
  EXPECT_FALSE(EcPrivateKey::fromPem("").has_value());
  EXPECT_FALSE(EcPrivateKey::fromPem(pem.substr(0, pem.size() / 2)).has_value());
  EXPECT_FALSE(EcPrivateKey::fromPem(codec::base64Encode(der)).has_value());  // no PEM armour

  // A P-384 key and a bare public key, both well-formed, are still not ours.
  EVP_PKEY* p384 = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "secp384r1");
  ASSERT_NE(p384, nullptr);
  const auto encode = [](EVP_PKEY* k, int selection, const char* type, const char* structure) {
    OSSL_ENCODER_CTX* ctx = OSSL_ENCODER_CTX_new_for_pkey(k, selection, type, structure, nullptr);
    unsigned char* data = nullptr;
    std::size_t length = 0;
    std::string out;
    if (ctx != nullptr && OSSL_ENCODER_to_data(ctx, &data, &length) == 1) {
      out.assign(reinterpret_cast<char*>(data), length);
      OPENSSL_free(data);
    }
    OSSL_ENCODER_CTX_free(ctx);
    return out;
  };
  const std::string p384Pem = encode(p384, EVP_PKEY_KEYPAIR, "PEM", "PrivateKeyInfo");
  const std::string p384Der = encode(p384, EVP_PKEY_KEYPAIR, "DER", "PrivateKeyInfo");
  EVP_PKEY_free(p384);
  ASSERT_FALSE(p384Pem.empty());
  EXPECT_FALSE(EcPrivateKey::fromPem(p384Pem).has_value());
  EXPECT_FALSE(EcPrivateKey::fromPkcs8Der(toBytes(p384Der)).has_value());

  const std::string publicPem =
      encode(static_cast<EVP_PKEY*>(key->nativeHandle()), EVP_PKEY_PUBLIC_KEY, "PEM", "SubjectPublicKeyInfo");
  ASSERT_FALSE(publicPem.empty());
  EXPECT_FALSE(EcPrivateKey::fromPem(publicPem).has_value());
}

}  // namespace
}  // namespace orvane::crypto
