#pragma once

namespace frame {

// The module's own widget toolkit lives inside a library: its compiled-in resources (icons,
// translation catalogues) must be registered when the library loads and released before it
// goes, or the toolkit fails when the library is freed.
void initialiseToolkit();
void finaliseToolkit();
bool toolkitInitialised();

} // namespace frame
