#include "Dialogs.h"

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kritz::win {

bool TOpenDialog::Execute()
{
    // The system separates the filter's parts with NULs and ends it with two.
    std::string filter = m_filter;
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.append(2, '\0');
    std::vector<char> file(32 * 1024, '\0');
    std::copy_n(m_fileName.begin(), std::min(m_fileName.size(), file.size() - 1), file.begin());

    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetActiveWindow();
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
    request.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
    // ofExtensionDifferent is an answer of the system, not a request.
    request.Flags = (m_options & ~DWORD{ofExtensionDifferent}) | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!Run(request))
        return false;
    m_fileName = file.data();
    return true;
}

namespace {

// COM on this thread for as long as the object lives, where it was not
// already there in another model.
class ComApartment {
public:
    ComApartment() : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment()
    {
        if (m_initialized)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_initialized;
};

struct ItemListDeleter {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};

int CALLBACK SelectStart(HWND picker, UINT message, LPARAM, LPARAM folder)
{
    if (message == BFFM_INITIALIZED && folder)
        SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, folder);
    return 0;
}

}

bool TFolderDialog::Execute()
{
    // The picker of the new style, resizable and with a field for the path,
    // runs on COM.
    const ComApartment com;
    BROWSEINFOA request{};
    request.hwndOwner = GetActiveWindow();
    request.lpszTitle = m_title.empty() ? nullptr : m_title.c_str();
    request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    request.lpfn = SelectStart;
    request.lParam = m_folder.empty() ? 0 : reinterpret_cast<LPARAM>(m_folder.c_str());
    const std::unique_ptr<ITEMIDLIST, ItemListDeleter> chosen(SHBrowseForFolderA(&request));
    char path[MAX_PATH] = {};
    if (!chosen || !SHGetPathFromIDListA(chosen.get(), path))
        return false;
    m_folder = path;
    return true;
}

}
