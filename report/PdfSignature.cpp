/*
 * Signs a finished PDF with the key of a PKCS#12 file, by an incremental update that leaves the
 * bytes already there unchanged. SigningCertificate::open reads the file and checks password, key
 * and validity dates. signatureUpdate then finds the PDF's objects through its cross-reference
 * tables, writes new versions of the catalog and first page plus a field and a signature
 * dictionary with blank room, and fills in the byte range. Only after that does signDetached sign
 * everything outside the room, since the range is itself among the signed bytes. Failures leave as
 * a std::runtime_error thrown by refuse.
 */
#include "report/PdfSignature.h"

#include "report/PdfObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <stdexcept>
#include <vector>

namespace report {

namespace {

// The message is shown text, in Portuguese, and leaves as UTF-8. Callers rely on this not
// returning: whatever they hold without an owner must be freed before the call.
[[noreturn]] void refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString opensslError()
{
    // Takes the oldest error of the thread's queue, usually the cause of the later ones, and
    // empties the rest so that the next failure does not report a stale one.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return {};
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

QDate dayOf(const ASN1_TIME* time)
{
    // A struct tm counts years from 1900 and months from 0, so March 2025 comes as 125 and 2. A
    // time that cannot be read gives a null date.
    struct tm t = {};
    if (ASN1_TIME_to_tm(time, &t) != 1) return {};
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// Room for the signature in the file: a CMS with a chain of a few certificates takes 3-6 KB.
constexpr int signatureRoom = 16384;

} // namespace

// Owns what PKCS12_parse hands out. The three free functions accept null, so a Keys that was only
// partly filled, or not at all, can be destroyed as well.
struct SigningCertificate::Keys
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509) * chain = nullptr;
    ~Keys()
    {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(chain, X509_free);
    }
};

SigningCertificate::SigningCertificate(std::unique_ptr<Keys> keys) : m_keys(std::move(keys)) {}
// Defaulted here, where Keys is a complete type: a unique_ptr cannot destroy a type that is only
// declared.
SigningCertificate::~SigningCertificate() = default;
SigningCertificate::SigningCertificate(SigningCertificate&&) noexcept = default;
SigningCertificate& SigningCertificate::operator=(SigningCertificate&&) noexcept = default;

SigningCertificate SigningCertificate::open(const QString& p12Path, const QByteArray& password)
{
    const QString name = QFileInfo(p12Path).fileName();
    QFile file(p12Path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QString::fromUtf8("Não foi possível abrir o certificado %1: %2").arg(p12Path, file.errorString()));
    const QByteArray der = file.readAll();
    // d2i_PKCS12 moves the pointer it is given past what it read, hence a pointer of its own
    // rather than the array's.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &bytes, der.size());
    if (!p12) refuse(QString::fromUtf8("%1 não é um certificado A1 (um arquivo PKCS#12, .pfx ou .p12).").arg(name));
    // an empty password may have been given to the file as no password at all
    const char* secret = password.constData();
    // a file without a MAC has no password to check here: PKCS12_parse says whether it opens
    if (PKCS12_mac_present(p12) && !PKCS12_verify_mac(p12, secret, int(password.size()))) {
        // PKCS#12 derives different keys from an empty password and from none, so an empty one
        // that fails is tried again as null. The form that matched stays in `secret`, because
        // PKCS12_parse needs the same one.
        if (password.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0)) {
            secret = nullptr;
        } else {
            // Freed by hand because refuse throws, and p12 has no owner that would release it.
            PKCS12_free(p12);
            ERR_clear_error();
            refuse(QString::fromUtf8("A senha do certificado %1 não confere.").arg(name));
        }
    }
    // Held by a unique_ptr before parsing, so that every refusal below releases the key and
    // certificates.
    auto keys = std::make_unique<Keys>();
    const bool parsed = PKCS12_parse(p12, secret, &keys->key, &keys->certificate, &keys->chain) == 1;
    PKCS12_free(p12);
    if (!parsed) refuse(QString::fromUtf8("O certificado %1 não pôde ser lido: %2").arg(name, opensslError()));
    // without its key, the holder's certificate is one more of the chain
    if (!keys->key)
        refuse(QString::fromUtf8("O arquivo %1 não traz a chave privada do certificado: exporte o certificado A1 "
                                 "com a sua chave.")
                   .arg(name));
    if (!keys->certificate) refuse(QString::fromUtf8("O arquivo %1 não contém um certificado.").arg(name));
    // Compares the public key in the certificate with the private one; a mismatch would give
    // signatures that no reader could verify with the certificate.
    if (X509_check_private_key(keys->certificate, keys->key) != 1) {
        ERR_clear_error();
        refuse(QString::fromUtf8("A chave privada de %1 não é a do seu certificado.").arg(name));
    }
    // Made into its final object before the dates are checked, because the messages below name the
    // holder through holderName.
    SigningCertificate opened(std::move(keys));
    const X509* c = opened.m_keys->certificate;
    // A negative result means the time lies in the past, a positive one that it is still to come.
    if (X509_cmp_current_time(X509_get0_notAfter(c)) < 0)
        refuse(QString::fromUtf8("O certificado de %1 venceu em %2: assine com um certificado válido.")
                   .arg(opened.holderName(), dayOf(X509_get0_notAfter(c)).toString("dd/MM/yyyy")));
    if (X509_cmp_current_time(X509_get0_notBefore(c)) > 0)
        refuse(QString::fromUtf8("O certificado de %1 só vale a partir de %2.")
                   .arg(opened.holderName(), dayOf(X509_get0_notBefore(c)).toString("dd/MM/yyyy")));
    return opened;
}

namespace {

QString commonName(X509* certificate)
{
    char text[512] = {};
    // A subject without a common name gives -1, and so an empty string. A name longer than the
    // buffer is cut at 511 bytes.
    if (X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, text, sizeof text) < 0) return {};
    return QString::fromUtf8(text);
}

} // namespace

void forgetSecret(QByteArray& secret)
{
    // OPENSSL_cleanse rather than memset: a compiler may drop a plain write to memory that is
    // about to be released.
    if (!secret.isEmpty()) OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

QString SigningCertificate::holderName() const
{
    const QString cn = commonName(m_keys->certificate);
    // The common name may carry a number after its last colon: "Holder:0042" gives "Holder" here
    // and "0042" in holderNumber. Without a colon the whole text is the name and the number is
    // empty.
    return cn.contains(':') ? cn.left(cn.lastIndexOf(':')) : cn;
}

QString SigningCertificate::holderNumber() const
{
    const QString cn = commonName(m_keys->certificate);
    return cn.contains(':') ? cn.mid(cn.lastIndexOf(':') + 1).trimmed() : QString();
}

namespace {

// The DER of a signer's signed attributes as a SET OF, the bytes its signature covers: each
// attribute's encoding, in the byte order DER asks of a set.
QByteArray signedAttributesDer(CMS_SignerInfo* signer)
{
    std::vector<QByteArray> attributes;
    for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i) {
        X509_ATTRIBUTE* attribute = CMS_signed_get_attr(signer, i);
        // The first call, with no output, only returns the length. The second writes the bytes and
        // moves `out` past them, which is why it works on a copy of the pointer.
        QByteArray der(i2d_X509_ATTRIBUTE(attribute, nullptr), Qt::Uninitialized);
        auto* out = reinterpret_cast<unsigned char*>(der.data());
        i2d_X509_ATTRIBUTE(attribute, &out);
        attributes.push_back(der);
    }
    // Bytes compare as unsigned, and of two encodings where one begins the other, the shorter
    // comes first.
    std::sort(attributes.begin(), attributes.end());
    QByteArray content;
    for (const QByteArray& a : attributes) content += a;
    QByteArray length;
    // DER writes a length below 128 in one byte. A longer one is preceded by a byte with the top
    // bit set and the count of length bytes: 300 is 0x012C and becomes 82 01 2C.
    if (content.size() < 0x80) {
        length.append(char(content.size()));
    } else {
        for (qsizetype n = content.size(); n > 0; n >>= 8) length.prepend(char(n & 0xff));
        length.prepend(char(0x80 | length.size()));
    }
    // 0x31 is the tag of a SET. Inside the CMS the same attributes stand under a context tag, but
    // the signature is defined over this form.
    return QByteArray(1, char(0x31)) + length + content;
}

} // namespace

QByteArray SigningCertificate::signDetached(const QByteArray& data) const
{
    // Signed by hand rather than by CMS_final, which adds a signing-time attribute: the signing
    // time of a PDF signature belongs to its dictionary (/M), and the attributes here are the
    // content type, the message digest and the signing certificate.
    CMS_ContentInfo* cms = CMS_sign(nullptr, nullptr, m_keys->chain, nullptr, CMS_DETACHED | CMS_BINARY | CMS_PARTIAL);
    // CMS_PARTIAL leaves the signer unfinished, so that attributes can still be added, and
    // CMS_CADES puts in the signing certificate attribute. If CMS_sign failed, the signer stays
    // null and the steps below are passed over down to the clean-up.
    CMS_SignerInfo* signer = cms ? CMS_add1_signer(cms, m_keys->certificate, m_keys->key, EVP_sha256(),
                                                   CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | CMS_CADES)
                                 : nullptr;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    bool signedOk =
        signer && EVP_Digest(data.constData(), size_t(data.size()), digest, &digestLength, EVP_sha256(), nullptr) == 1;
    // Added only when the signer has none yet, because an attribute type may occur only once in
    // the set.
    if (signedOk && CMS_signed_get_attr_by_NID(signer, NID_pkcs9_contentType, -1) < 0)
        signedOk =
            CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data), -1)
            == 1;
    // This digest is what ties the signature to the data: the key signs the attributes, not the
    // document itself.
    signedOk =
        signedOk
        && CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, digest, int(digestLength))
               == 1;
    if (signedOk) {
        // Taken once all attributes are in; one added later would not be covered and the signature
        // would not verify.
        const QByteArray attributes = signedAttributesDer(signer);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t length = 0;
        signedOk =
            context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_keys->key) == 1
            && EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(attributes.constData()),
                              size_t(attributes.size()))
                   == 1;
        // The first EVP_DigestSign only gives an upper bound for the length. The second sets it to
        // the real one, which can be smaller for an elliptic-curve key, and only that many bytes
        // go into the signer.
        QByteArray signature(qsizetype(length), Qt::Uninitialized);
        signedOk =
            signedOk
            && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                              reinterpret_cast<const unsigned char*>(attributes.constData()), size_t(attributes.size()))
                   == 1
            && ASN1_STRING_set(CMS_SignerInfo_get0_signature(signer), signature.constData(), int(length)) == 1;
        EVP_MD_CTX_free(context);
    }
    QByteArray der;
    if (signedOk) {
        der.resize(i2d_CMS_ContentInfo(cms, nullptr));
        auto* out = reinterpret_cast<unsigned char*>(der.data());
        i2d_CMS_ContentInfo(cms, &out);
    }
    // Freed before the refusal, which throws. On success the DER is already a copy of its own.
    CMS_ContentInfo_free(cms);
    if (!signedOk) refuse(QString::fromUtf8("A assinatura não pôde ser feita: %1").arg(opensslError()));
    return der;
}

namespace {

[[noreturn]] void notExtensible(const char* why)
{
    refuse(QString::fromUtf8("O arquivo não é um PDF que possa ser assinado aqui (%1).").arg(QString::fromUtf8(why)));
}

// Where a PDF's objects are, from its cross-reference tables (newest first) and its trailer.
struct PdfIndex
{
    // Object number to the byte offset of its newest version.
    QHash<int, qint64> offsets;
    // Zero means the trailer had no such entry; object 0 heads the free list, so it is not a real
    // reference.
    int root = 0, info = 0, size = 0;
    // Offset of the newest table, which the update's trailer names as its /Prev.
    qint64 lastTable = 0;
    QByteArray id; // the trailer's /ID entry as written
};

// Splits at white space only, so brackets stay attached to their neighbours. `at` is left just
// after the token, and an empty result means the end of the file.
QByteArray token(const QByteArray& pdf, qsizetype& at)
{
    while (at < pdf.size() && QByteArrayView(" \r\n\t\f").contains(pdf[at])) ++at;
    const qsizetype start = at;
    while (at < pdf.size() && !QByteArrayView(" \r\n\t\f").contains(pdf[at])) ++at;
    return pdf.mid(start, at - start);
}

int refOf(const QByteArray& dictionary, const char* key)
{
    // Matches only references of generation 0: "/Root 12 0 R" gives 12, and anything else gives 0.
    const QRegularExpression ref(QString("/%1\\s+(\\d+)\\s+0\\s+R").arg(key));
    const QRegularExpressionMatch m = ref.match(QString::fromLatin1(dictionary));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

PdfIndex indexOf(const QByteArray& pdf)
{
    PdfIndex index;
    // The last startxref belongs to the newest update, so the walk goes from there back through
    // each /Prev.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) notExtensible("sem startxref");
    qsizetype at = startxref + 9;
    index.lastTable = token(pdf, at).toLongLong();
    // The limit on sections ends the walk when /Prev entries form a loop.
    for (qint64 table = index.lastTable, sections = 0; table > 0 && sections < 1000; ++sections) {
        at = qsizetype(table);
        // A cross-reference stream begins with an object number instead of the word xref, and is
        // refused here.
        if (at >= pdf.size() || token(pdf, at) != "xref") notExtensible("referências cruzadas em fluxo");
        for (QByteArray t = token(pdf, at); t != "trailer"; t = token(pdf, at)) {
            if (t.isEmpty()) notExtensible("tabela de referências incompleta");
            // A subsection header gives the first object number and a count: "5 2" is followed by
            // entries for objects 5 and 6.
            const int first = t.toInt();
            const int count = token(pdf, at).toInt();
            for (int i = 0; i < count; ++i) {
                const qint64 offset = token(pdf, at).toLongLong();
                token(pdf, at);
                // Each entry is an offset, a generation and n or f. Tables come newest first, so
                // an offset already known is the current one and is kept.
                if (token(pdf, at) == "n" && !index.offsets.contains(first + i))
                    index.offsets.insert(first + i, offset);
            }
        }
        const qsizetype end = pdf.indexOf("startxref", at);
        const QByteArray trailer = pdf.mid(at, end - at);
        // Only the newest trailer describes the file as it stands; the older ones are read for
        // their /Prev alone.
        if (sections == 0) {
            index.root = refOf(trailer, "Root");
            index.info = refOf(trailer, "Info");
            const QRegularExpressionMatch size =
                QRegularExpression("/Size\\s+(\\d+)").match(QString::fromLatin1(trailer));
            index.size = size.captured(1).toInt();
            const QRegularExpressionMatch id =
                QRegularExpression("/ID\\s*\\[[^\\]]*\\]").match(QString::fromLatin1(trailer));
            index.id = id.captured(0).toLatin1();
        }
        const QRegularExpressionMatch prev = QRegularExpression("/Prev\\s+(\\d+)").match(QString::fromLatin1(trailer));
        table = prev.hasMatch() ? prev.captured(1).toLongLong() : 0;
    }
    if (!index.root || !index.size) notExtensible("trailer sem /Root ou /Size");
    return index;
}

// The dictionary of an object that is one, as written.
QByteArray dictionaryOf(const QByteArray& pdf, const PdfIndex& index, int number)
{
    if (!index.offsets.contains(number)) notExtensible("objeto ausente");
    const qsizetype start = pdf.indexOf("<<", index.offsets[number]);
    const qsizetype end = pdf.indexOf("endobj", start);
    if (start < 0 || end < 0) notExtensible("objeto sem dicionário");
    // Runs from the first << to endobj and must end in >>. The word stream anywhere in between
    // refuses the object, since its data would follow the dictionary.
    const QByteArray dictionary = pdf.mid(start, end - start).trimmed();
    if (!dictionary.endsWith(">>") || dictionary.contains("stream")) notExtensible("objeto sem dicionário");
    return dictionary;
}

// The dictionary with `ref` added at the end of its array `key`, or with `entry` when it has none.
QByteArray withReference(QByteArray dictionary, const char* key, int ref, const QByteArray& entry)
{
    // Latin-1 gives one character for each byte, so positions found in the string are valid in the
    // byte array too.
    const QRegularExpressionMatch array =
        QRegularExpression(QString("/%1\\s*\\[").arg(key)).match(QString::fromLatin1(dictionary));
    if (array.hasMatch())
        return dictionary.insert(dictionary.indexOf(']', array.capturedEnd(0)), " " + QByteArray::number(ref) + " 0 R");
    // The key is there but its value is no array written in place, for instance a reference;
    // adding the entry again would give the dictionary the key twice.
    if (QRegularExpression(QString("/%1\\b").arg(key)).match(QString::fromLatin1(dictionary)).hasMatch())
        notExtensible("uma entrada que não é uma lista direta");
    return dictionary.insert(dictionary.lastIndexOf(">>"), " " + entry + " ");
}

int firstPage(const QByteArray& pdf, const PdfIndex& index, int node, int depth = 0)
{
    const QByteArray dictionary = dictionaryOf(pdf, index, node);
    // Page tree nodes are /Pages and leaves are /Page, so a node that is not /Pages is taken for
    // the page looked for.
    if (!QRegularExpression("/Type\\s*/Pages\\b").match(QString::fromLatin1(dictionary)).hasMatch()) return node;
    const QRegularExpressionMatch kid =
        QRegularExpression("/Kids\\s*\\[\\s*(\\d+)\\s+0\\s+R").match(QString::fromLatin1(dictionary));
    // The depth limit ends the descent when a damaged tree refers back to itself.
    if (!kid.hasMatch() || depth > 64) notExtensible("sem páginas");
    return firstPage(pdf, index, kid.captured(1).toInt(), depth + 1);
}

} // namespace

QByteArray signatureUpdate(const QByteArray& pdf, const SigningCertificate& certificate, const QDateTime& when)
{
    const PdfIndex index = indexOf(pdf);
    const QByteArray catalog = dictionaryOf(pdf, index, index.root);
    const int pages = refOf(catalog, "Pages");
    if (!pages) notExtensible("catálogo sem páginas");
    const int page = firstPage(pdf, index, pages);
    // /Size is one more than the highest object number, so it is the first free one. With /Size 20
    // the signature is object 20, the field 21, and the new trailer says 22.
    const int signature = index.size, field = index.size + 1;
    // Earlier signature fields, counted by the spelling used below, so that a second signature
    // gets a field name of its own, "Assinatura 2".
    const int signatures = int(pdf.count("/FT /Sig"));

    // the catalog's form gains the field; the first page shows it (as an invisible widget)
    QByteArray newCatalog = catalog;
    const QRegularExpressionMatch form = QRegularExpression("/AcroForm\\s*<<").match(QString::fromLatin1(catalog));
    // A form written directly in the catalog gets the field added to its /Fields; one held in an
    // object of its own is refused.
    if (form.hasMatch()) {
        const qsizetype fields = catalog.indexOf("/Fields", form.capturedEnd(0));
        if (fields < 0) notExtensible("formulário sem campos");
        newCatalog.insert(catalog.indexOf(']', fields), " " + QByteArray::number(field) + " 0 R");
    } else if (refOf(catalog, "AcroForm")) {
        notExtensible("formulário indireto");
    } else {
        newCatalog.insert(catalog.lastIndexOf(">>"),
                          " /AcroForm << /Fields [" + QByteArray::number(field) + " 0 R] /SigFlags 3 >> ");
    }
    const QByteArray newPage = withReference(dictionaryOf(pdf, index, page), "Annots", field,
                                             "/Annots [" + QByteArray::number(field) + " 0 R]");

    // New offsets by object number; the map's order makes the table below ascend.
    std::map<int, qint64> written;
    QByteArray out = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const auto object = [&](int number, const QByteArray& body) {
        // Offsets count from the start of the whole file, so the size of the original comes before
        // what the update has written so far.
        written[number] = pdf.size() + out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    object(index.root, newCatalog);
    object(page, newPage);
    object(field, "<< /Type /Annot /Subtype /Widget /FT /Sig /T "
                      + report::pdf::Value::text(QString::fromUtf8("Assinatura %1").arg(signatures + 1)).bytes()
                      + " /V " + QByteArray::number(signature) + " 0 R /F 132 /Rect [0 0 0 0] /P "
                      + QByteArray::number(page) + " 0 R >>");
    // Both rooms have a fixed size, so that filling them in later moves no byte and the offsets
    // recorded meanwhile stay right.
    const QByteArray rangeRoom = "[0 0000000000 0000000000 0000000000]";
    const QByteArray contentsRoom = "<" + QByteArray(2 * signatureRoom, '0') + ">";
    object(signature, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached /ByteRange " + rangeRoom
                          + " /Contents " + contentsRoom
                          + " /M (D:" + when.toUTC().toString("yyyyMMddHHmmss").toLatin1() + "Z) /Name "
                          + report::pdf::Value::text(certificate.holderName()).bytes() + " >>");
    const qint64 table = pdf.size() + out.size();
    out += "xref\n";
    // Each object is a subsection of one entry, as the numbers need not follow each other. An
    // entry must be exactly 20 bytes: ten digits of offset and ten more characters, line end
    // included.
    for (const auto& [number, offset] : written)
        out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(index.size + 2) + " /Root " + QByteArray::number(index.root)
           + " 0 R" + (index.info ? " /Info " + QByteArray::number(index.info) + " 0 R" : QByteArray()) + " /Prev "
           + QByteArray::number(index.lastTable) + (index.id.isEmpty() ? QByteArray() : " " + index.id)
           + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";

    // the byte range: the whole file but the signature's hex string, brackets included
    const qsizetype contents = out.indexOf(contentsRoom);
    // With a file of 10000 bytes and the room 900 bytes into the update, the gap runs from 10900
    // to 10900 + 32770 = 43670, that is 2 * 16384 hex digits and two brackets.
    const qint64 gapStart = pdf.size() + contents, gapEnd = gapStart + contentsRoom.size();
    const qint64 total = pdf.size() + out.size();
    QByteArray range = "[0 " + QByteArray::number(gapStart) + " " + QByteArray::number(gapEnd) + " "
                       + QByteArray::number(total - gapEnd) + "]";
    // Shorter numbers are made up with spaces. leftJustified does not cut a longer text, so one
    // that outgrew its room is caught by the next line.
    range = range.leftJustified(rangeRoom.size(), ' ');
    if (range.size() != rangeRoom.size()) notExtensible("arquivo grande demais");
    out.replace(out.indexOf(rangeRoom), rangeRoom.size(), range);

    // The same two stretches the byte range names, joined: everything before the opening bracket
    // and everything after the closing one.
    const QByteArray cms = certificate.signDetached(pdf + out.left(contents) + out.mid(contents + contentsRoom.size()));
    if (cms.size() > signatureRoom) refuse(QString::fromUtf8("A assinatura não cabe no espaço reservado no arquivo."));
    // Zeros fill the rest of the room. The DER states its own length, so a reader knows where the
    // signature ends.
    const QByteArray hex = cms.toHex().toUpper().leftJustified(2 * signatureRoom, '0');
    // One past the opening bracket, which stays in place.
    out.replace(contents + 1, hex.size(), hex);
    // Only the update: the caller has to append it to the same bytes it passed in, or the offsets
    // and the signature no longer match.
    return out;
}

} // namespace report
