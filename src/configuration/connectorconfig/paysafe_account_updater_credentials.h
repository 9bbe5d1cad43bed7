/*
 * Describes the settings for exchanging encrypted card files as a static field table, which the
 * CredentialsOf base uses to read, write and validate the record as JSON. The record joins three
 * groups: the merchant account and store, the PGP keys for each direction, and the SFTP login.
 * Only the secure-field answer is overridden; the other library answers come from the base.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "paysafe-accountupdater" library, which refreshes
/// stored card details through files exchanged over SFTP.
struct PaySafeAccountUpdaterCredentials : CredentialsOf<PaySafeAccountUpdaterCredentials> {
  std::string MerchantAccountNumber;
  std::string StoreID;
  std::optional<std::string> StorePassword;
  std::string EncryptionPGPPublicKey;
  std::optional<std::string> DecryptionPGPPrivateKey;
  std::optional<std::string> DecryptionPGPPrivateKeyPassphrase;
  std::optional<std::string> SFTPPrivateKey;
  std::string SFTPUser;
  std::string SFTPHost;

  static constexpr std::string_view kRecordName = "PaySafeAccountUpdaterCredentials";
  static constexpr std::string_view kLibrary = "paysafe-accountupdater";
  /// The record's field table, in written order; the keys are shorter than the names.
  static const auto& Fields() {
    using R = PaySafeAccountUpdaterCredentials;
    // The keys are what written records carry: DecryptionPGPPrivateKey appears as "decPGPPrivate".
    // Changing a key therefore affects records already written, while renaming a member does not.
    static const auto fields =
        MakeFields(LOOM_FIELD(R, MerchantAccountNumber, "merchantAccountNumber", "required,gt=0",
                              "The Paysafe merchant account number"),
                   LOOM_FIELD(R, StoreID, "storeID", "required,gt=0", "The ID of the account updater store"),
                   LOOM_SECURE_FIELD(R, StorePassword, "storePassword", "required,gt=0",
                                     "The password of the account updater store"),
                   LOOM_FIELD(R, EncryptionPGPPublicKey, "encPGPPublic", "required,gt=0",
                              "The PGP public key that encrypts the files sent to Paysafe"),
                   LOOM_SECURE_FIELD(R, DecryptionPGPPrivateKey, "decPGPPrivate", "required,gt=0",
                                     "The PGP private key that decrypts the files Paysafe sends"),
                   LOOM_SECURE_FIELD(R, DecryptionPGPPrivateKeyPassphrase, "decPGPPrivatePassphrase",
                                     "required", "The passphrase of that private key"),
                   LOOM_SECURE_FIELD(R, SFTPPrivateKey, "sftpPrivate", "required,gt=0",
                                     "The private key of the SFTP account that exchanges files"),
                   LOOM_FIELD(R, SFTPUser, "sftpUser", "required,gt=0", "The user name of the SFTP account"),
                   LOOM_FIELD(R, SFTPHost, "sftpHost", "required,gt=0", "The host of the SFTP server"));
    return fields;
  }

  // Returns four entries, with null for each absent value. The passphrase comes last, although the
  // field table lists it before the SFTP key, so positions here must not be matched to the table.
  // The pointers aim into this record and must not outlive it.
  std::vector<std::string*> GetSecureFields() override {
    return {SecureRef(StorePassword), SecureRef(DecryptionPGPPrivateKey), SecureRef(SFTPPrivateKey),
            SecureRef(DecryptionPGPPrivateKeyPassphrase)};
  }
};

}  // namespace loom
