// window.external of the hosted pages: what each function does when read or
// called, which addresses fnOpenurl lets through (and logs when it does
// not), and fnClose ending a real main window.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "framework/framework.h"
#include "recording_logger.h"
#include "ui_test_support.h"
#include "web/external_dispatch.h"

namespace {

// A script call's arguments in IDispatch order (the first written last).
class Args {
public:
    explicit Args(std::vector<std::wstring> texts) {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            VARIANT v;
            ::VariantInit(&v);
            v.vt = VT_BSTR;
            v.bstrVal = ::SysAllocString(it->c_str());
            m_values.push_back(v);
        }
        m_params.rgvarg = m_values.empty() ? nullptr : m_values.data();
        m_params.cArgs = static_cast<UINT>(m_values.size());
    }
    ~Args() {
        for (VARIANT& v : m_values) ::VariantClear(&v);
    }
    DISPPARAMS* get() { return &m_params; }

private:
    std::vector<VARIANT> m_values;
    DISPPARAMS m_params = {};
};

std::vector<std::wstring> gOpened;
void Record(const std::wstring& address) { gOpened.push_back(address); }

class ExternalTest : public ::testing::Test {
protected:
    void SetUp() override {
        gOpened.clear();
        m_external.SetOpenAddress(&Record);
    }
    HRESULT Call(DISPID id, std::vector<std::wstring> texts, WORD flags = DISPATCH_METHOD) {
        Args args(std::move(texts));
        VARIANT result;
        ::VariantInit(&result);
        return m_external.Invoke(id, IID_NULL, 0, flags, args.get(), &result, nullptr, nullptr);
    }

    RecordingLogger m_log;
    CImpIDispatch m_external;
};

TEST_F(ExternalTest, PropertyReadsAnswerTrue) {
    for (DISPID id : {CImpIDispatch::kClose, CImpIDispatch::kEnterGame}) {
        VARIANT result;
        ::VariantInit(&result);
        DISPPARAMS none = {};
        EXPECT_EQ(S_OK, m_external.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
        EXPECT_EQ(VT_BOOL, result.vt);
        EXPECT_EQ(VARIANT_TRUE, result.boolVal);
    }
}

TEST_F(ExternalTest, CallsWithoutArgumentsDoNothing) {
    for (DISPID id : {1, 3, 4, 99}) EXPECT_EQ(S_FALSE, Call(id, {})) << id;
    EXPECT_TRUE(gOpened.empty());
}

TEST_F(ExternalTest, CallsWithArguments) {
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kSuccess, {L"x"}));
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kEnterGame, {L"account"}));
    EXPECT_EQ(S_OK, Call(77, {L"x"}));
    // The first argument written is the address; the rest are ignored.
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kOpenUrl, {L"https://127.0.0.1:9/a", L"http://127.0.0.1:9/b"}));
    EXPECT_EQ((std::vector<std::wstring>{L"https://127.0.0.1:9/a"}), gOpened);
}

TEST_F(ExternalTest, OpenUrlLetsOnlyWebAddressesThrough) {
    const std::wstring longest = L"https://127.0.0.1/" + std::wstring(511 - 18, L'a');
    struct Case { std::wstring address; bool opens; } cases[] = {
        {L"https://127.0.0.1:9/news/?a=1&b=2", true},
        {L"HTTP://127.0.0.1:9/", true},
        {longest, true},
        {longest + L"a", false},  // 512 bytes with the zero: over the buffer
        {L"https://127.0.0.1/" + std::wstring(300, L'\x4e2d'), false},  // two bytes each in the local code page
        {L"file:///c:/windows/system32/calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"c:\\windows\\notepad.exe", false},
        {L"\\\\server\\share\\x.exe", false},
        {L"https://", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        gOpened.clear();
        m_log.lines.clear();
        EXPECT_EQ(S_OK, Call(CImpIDispatch::kOpenUrl, {c.address}));
        EXPECT_EQ(c.opens ? 1u : 0u, gOpened.size()) << c.address.size();
        EXPECT_EQ(!c.opens, m_log.Has("fnOpenurl refused")) << c.address.size();
    }
}

TEST_F(ExternalTest, CloseWithoutAMainWindowOnlyLogs) {
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kClose, {L"x"}));
    EXPECT_TRUE(m_log.Has("fnClose: no main window"));
}

// The application gives the object its main window: fnClose ends it, even
// while it is hidden.
class MainWindow : public CWnd {};

TEST(ExternalCloseTest, FnCloseEndsTheMainWindow) {
    MainWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"main", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    const HWND hwnd = main.GetSafeHwnd();
    CImpIDispatch external;
    external.SetMainWindow(&main);
    Args args({L"1"});
    EXPECT_EQ(S_OK, external.Invoke(CImpIDispatch::kClose, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    args.get(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(uitest::PumpUntil([hwnd] { return !::IsWindow(hwnd); }));
}

}  // namespace
