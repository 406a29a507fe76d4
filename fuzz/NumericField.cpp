// The numeric field on any text and any keys: the first byte chooses the decimals, the rest is
// typed into the field key by key and then set as its whole text. Its value and its two
// forms are read back; nothing may crash or convert out of range.

#include "forms/TNumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    // the fonts' caches fill on the first field drawn: before the inputs, not counted as theirs
    forms::TNumEdit warm;
    warm.setText("1.234,56");
    (void)warm.numberText(warm.value()), (void)warm.sizeHint();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    forms::TNumEdit field;
    field.setDecimals(data[0] % 5);
    field.maxValue = data[0] & 0x80 ? 999999999 : 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.isPrint() ? int(c.toUpper().unicode()) : Qt::Key_Backspace, Qt::NoModifier,
                        QString(c));
        QCoreApplication::sendEvent(&field, &press);
    }
    const double typed = field.value();
    field.setText(text);
    const double value = field.value();
    (void)field.fixedText(value), (void)field.numberText(value), (void)field.numberText(typed);
    field.setValue(value);
    (void)field.shownText();
    return 0;
}
