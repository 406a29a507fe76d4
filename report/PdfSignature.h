#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace report {

// An A1 certificate (a PKCS#12 file holding the certificate, its private key and its chain),
// opened to sign. Refused (std::runtime_error, the user's message) with a wrong password, without a private key, or
// outside its validity.
class SigningCertificate
{
public:
    static SigningCertificate open(const QString& p12Path, const QByteArray& password);
    ~SigningCertificate();
    SigningCertificate(SigningCertificate&&) noexcept;
    SigningCertificate& operator=(SigningCertificate&&) noexcept;

    // The holder's name and CPF (or CNPJ) as an ICP-Brasil certificate writes its common name
    // ("NAME:NUMBER"); the number is empty when the name carries none.
    QString holderName() const;
    QString holderNumber() const;
    // A detached CMS signature of `data` (SHA-256, with the signing certificate attribute), DER.
    QByteArray signDetached(const QByteArray& data) const;

private:
    struct Keys;
    explicit SigningCertificate(std::unique_ptr<Keys> keys);
    std::unique_ptr<Keys> m_keys;
};

// Overwrites a password's bytes before letting it go.
void forgetSecret(QByteArray& secret);

// The incremental update that signs a PDF (PAdES baseline: /ETSI.CAdES.detached over a byte
// range of the whole file but the signature): a signature field on the first page, added to
// those already there, so that a second signer keeps the first signature valid. Throws
// std::runtime_error when the file is not a PDF this can extend.
QByteArray signatureUpdate(const QByteArray& pdf, const SigningCertificate& certificate, const QDateTime& when);

} // namespace report
