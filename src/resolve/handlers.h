#pragma once
// The shell extension handlers a type makes Explorer load into itself: the
// right-click menu's entries, property pages, icons, previews, thumbnails
// and the rest, each a COM class found through its CLSID. Read from the
// registry and the file system only: no handler and no DLL is ever loaded.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resolve/file_presence.h"
#include "resolve/resolution.h"

namespace resolve {

enum class HandlerKind {
    ContextMenu,    // shellex\ContextMenuHandlers\<name>
    PropertySheet,  // shellex\PropertySheetHandlers\<name>
    DragDrop,       // shellex\DragDropHandlers\<name>
    CopyHook,       // shellex\CopyHookHandlers\<name>
    Icon,           // shellex\IconHandler
    Data,           // shellex\DataHandler
    Drop,           // shellex\DropHandler
    InfoTip,        // shellex\{00021500-0000-0000-C000-000000000046}, IQueryInfo
    Thumbnail,      // shellex\{e357fccd-a995-4576-b01f-234630154e96}, IThumbnailProvider
    Preview,        // shellex\{8895b1c6-b41f-4c1c-a562-0d564250836f}, IPreviewHandler
    ExtractImage,   // shellex\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}, the older IExtractImage
    Property,       // PropertySystem\PropertyHandlers\<ext> below the local machine
    IconOverlay,    // Explorer\ShellIconOverlayIdentifiers\<name> below the local machine
};

// The kind as the user reads it, e.g. "上下文菜单".
std::wstring HandlerKindName(HandlerKind kind);
// A stable ASCII id of the kind for scripts, e.g. "context-menu".
std::wstring HandlerKindId(HandlerKind kind);

// Where a CLSID leads in one registry view: its InprocServer32 key.
struct HandlerServer {
    bool registered = false;  // CLSID\{…} exists in this view
    std::wstring key;         // the InprocServer32 key's full path; empty without one
    std::wstring dll;         // its default value, as stored
    std::wstring dllPath;     // environment strings expanded, a bare name found in the system folder
    FilePresence presence = FilePresence::Missing;
    std::wstring threadingModel;
};

struct ShellHandler {
    HandlerKind kind{};
    std::wstring name;           // the handler's subkey name, or the single handler's key name
    std::wstring clsid;          // as stored, or the name where the name is the CLSID
    std::wstring hangsOn;        // the class key it hangs on, below Software\Classes: "txtfile", "*", "Directory"
    std::optional<Layer> layer;  // the association array's layer, when listed for one type
    std::wstring key;            // the key that names it, with its hive
    std::wstring displayName;    // the CLSID key's default value, an indirect string resolved
    HandlerServer native;        // the view of this program's own bitness, the one 64-bit Explorer reads
    HandlerServer wow32;         // the 32-bit view (WOW6432Node)
    bool blocked = false;        // named under Shell Extensions\Blocked of either hive
    std::vector<Problem> problems;
};

// Below either hive: a value named by a CLSID keeps Explorer from loading
// that class, whatever registers it.
inline constexpr wchar_t kBlockedHandlersPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked";

// Whether Explorer would load it: its class registered with a DLL that is
// there (or on the network, unchecked), and not blocked.
bool HandlerLoads(const ShellHandler& handler);
// The DLL as the loader finds it, with "（不存在）" after one that is not
// there and the network note after one on a share; empty when the class is
// not registered.
std::wstring HandlerDllText(const HandlerServer& server);
// The problems' texts in one line, each after its severity, "；" between them.
std::wstring HandlerProblemsText(const ShellHandler& handler);

// An overlay icon identifier, in the order Explorer reads them.
struct OverlayIdentifier {
    std::wstring name;
    std::wstring key;
    int position = 0;    // 1 for the first
    bool shown = false;  // Explorer shows only the first kOverlaySlots
    ShellHandler handler;
};
constexpr int kOverlaySlots = 15;

// Every handler of the type or the link the resolution explains, layer by
// layer: the extension key, the ProgID, SystemFileAssociations\<ext> and
// \<PerceivedType>, *, AllFilesystemObjects, and the property handler.
std::vector<ShellHandler> ListHandlers(const Resolution& resolution, const RegistryRoots& roots);

namespace detail {
class HandlerReader;
}

// The same for many types in turn, each CLSID and the Blocked lists read
// once for all of them, as an export of every type needs.
class HandlerCatalog {
public:
    explicit HandlerCatalog(const RegistryRoots& roots);
    ~HandlerCatalog();
    HandlerCatalog(const HandlerCatalog&) = delete;
    HandlerCatalog& operator=(const HandlerCatalog&) = delete;
    std::vector<ShellHandler> ListFor(const Resolution& resolution);

private:
    std::unique_ptr<detail::HandlerReader> reader_;
};

// Every handler registered anywhere in the class root: below every top-level
// key, every SystemFileAssociations\<type>, and the folders' Directory,
// Directory\Background, Folder and Drive; then the property handlers.
std::vector<ShellHandler> ListAllHandlers(const RegistryRoots& roots);

// ShellIconOverlayIdentifiers below the local machine, in the order of their names.
std::vector<OverlayIdentifier> ListOverlayIdentifiers(const RegistryRoots& roots);

}  // namespace resolve
