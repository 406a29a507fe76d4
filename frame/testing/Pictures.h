#pragma once

#include <QString>
#include <QWidget>

namespace frame::testing {

// Pictures of the windows for a person to look at: with LIVROS_SCREENSHOTS naming a folder,
// a test keeps the window it drives there as <name>.png; without it, nothing is written.
inline void keepPicture(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LIVROS_SCREENSHOTS");
    if (!folder.isEmpty()) window.grab().save(folder + '/' + name + ".png");
}

} // namespace frame::testing
