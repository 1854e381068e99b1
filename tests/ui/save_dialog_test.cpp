// The save dialog and the Save action: keys, buttons and closing, the name's limit, trimming
// and checks, the overwrite question, the quit message, and the popup's size and place.
#include "ui_fixture.h"
#include "test_files.h"
#include "profiles/profile_dir.h"
#include "profiles/profile_file.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/save_dialog.h"
#include "ui/window_state.h"

namespace {

// Drives the modal save dialog from inside its own message loop. The call that opens the dialog
// does not return until the dialog is over, so the user's part is stored here beforehand, and a
// timer runs it as soon as save_popup exists. That part types into the name field and must also
// end the dialog, or the test would hang. Tests use either the dialog alone, to see the name it
// hands back, or the whole Save action, to see files, message boxes, the profile list and the
// status text.
std::function<void()> in_dialog;
std::wstring fault;

// Runs the scripted user once the popup is up, from the dialog's own message loop.
void CALLBACK dialog_timer(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer is left running in this case, so the next tick looks again for the popup.
    if (save_popup == nullptr)
        return;
    // The timer is stopped before the user's part runs, because that part may pump messages itself
    // and would otherwise be called again by a further tick.
    KillTimer(nullptr, id);
    // Moved to a local and cleared before the call: a nested tick then finds nothing to run, and
    // an empty in_dialog afterwards is the proof that the user got to act.
    std::function<void()> act = in_dialog;
    in_dialog = nullptr;
    if (act)
        act();
}

// Characters are sent, not posted, so the whole text is in the field when this returns, ahead of a
// key that is posted next.
void type(const std::wstring& text)
{
    for (wchar_t c : text)
        SendMessageW(name_edit, WM_CHAR, c, 1);
}

// The key is posted so that it passes through a message loop, as a real key does. It therefore
// takes effect after the user's part has returned, unless that part pumps messages itself.
void press_key(HWND target, WPARAM key)
{
    PostMessageW(target, WM_KEYDOWN, key, 1);
}

std::wstring edit_text()
{
    wchar_t text[64];
    GetWindowTextW(name_edit, text, 64);
    return text;
}

// Offers two ways in: ask() calls the dialog directly and shows what it does to the name buffer,
// while save() presses Save in the main window and so includes trimming, checks, the overwrite
// question and the writing.
class SaveDialog : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base class has to be set up before the main window opens; the popup is owned by that
        // window and centred over it.
        MainWindowTest::SetUp();
        open_window();
    }
    // Runs the dialog with the user's part; false when the user never got to act.
    bool ask(wchar_t* name, const std::function<void()>& user)
    {
        in_dialog = user;
        // Without a window the system chooses the timer's id and hands it to the callback, which
        // is how dialog_timer knows what to stop.
        SetTimer(nullptr, 0, 10, dialog_timer);
        // The result is the dialog's own answer, true for accepted and false for cancelled.
        // Whether the user acted is checked separately on the next line.
        bool accepted = ask_profile_name(name);
        EXPECT_FALSE(in_dialog) << "the popup never appeared";
        EXPECT_EQ(save_popup, (HWND) nullptr);
        EXPECT_TRUE(IsWindowEnabled(main_window));
        return accepted;
    }
    // Presses Save; the user acts in the dialog.  Messages left over are not dispatched, so
    // that a quit message stays in the queue.
    void save(const std::function<void()>& user)
    {
        in_dialog = user;
        SetTimer(nullptr, 0, 10, dialog_timer);
        // Sending runs the whole action before returning, including the dialog and the message
        // boxes after it, so results can be checked straight away.
        SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, BN_CLICKED), 0);
        // Drops a part that was not run, so that it cannot act in a later dialog.
        in_dialog = nullptr;
    }
    static std::function<void()> enter(const std::wstring& text)
    {
        // The text is captured by value because the closure runs later, from the timer. Selecting
        // the field's whole content first makes the typed text replace a suggestion instead of
        // being added to it.
        return [text] {
            SendMessageW(name_edit, EM_SETSEL, 0, -1);
            type(text);
            press_key(name_edit, VK_RETURN);
        };
    }
    std::string profile_bytes(const std::wstring& file)
    {
        std::wstring path = profiles_folder() + L"\\" + file;
        // A missing file gets a text of its own, so it cannot be mistaken for an empty one.
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return "(none)";
        return read_whole_file(path);
    }
    // Cuts each wide character down to a char for failure messages, which is right for the plain
    // ASCII names used here.
    static std::string narrow_name(const wchar_t* name) { return std::string(name, name + wcslen(name)); }
    static std::string expected_bytes(const ClockSettings& s)
    {
        char bytes[PROFILE_WRITE_MAX];
        // format_profile_bytes fills the buffer and returns the length, and the string is built
        // from both. As the expected bytes come from the program's formatter, these tests check
        // which settings were saved and not the file format itself.
        return std::string(bytes, format_profile_bytes(s, bytes));
    }
};

TEST_F(SaveDialog, EnterAcceptsWhatWasTypedOverTheSelectedSuggestion)
{
    wchar_t name[41] = L"suggested";
    // The starting values are the reverse of a selection, so a query that filled in nothing would
    // fail the checks for 0 and 9, the length of "suggested".
    DWORD from = 1, to = 0;
    FocusRecorder focus;
    bool accepted = ask(name, [&] {
        SendMessageW(name_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(FocusRecorder::given(), name_edit) << "the name field gets the focus";
        type(L"  typed ");
        press_key(name_edit, VK_RETURN);
    });
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 9u) << "the suggestion is fully selected";
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(name, L"  typed ") << "the dialog neither trims nor checks";
}

TEST_F(SaveDialog, EveryWayOut)
{
    // In each way out the user first types x over the selected suggestion. An accepting way must
    // hand back x, a cancelling one must leave the caller's buffer as it was.
    const struct {
        const char* how;
        std::function<void()> user;
        bool accepted;
    } ways[] = {
        {"Enter to the popup", [] { press_key(save_popup, VK_RETURN); }, true},
        {"OK", [] { SendMessageW(save_popup, WM_COMMAND, MAKEWPARAM(IDC_SAVE_OK, BN_CLICKED), 0); }, true},
        {"Escape", [] { press_key(name_edit, VK_ESCAPE); }, false},
        {"Cancel", [] { SendMessageW(save_popup, WM_COMMAND, MAKEWPARAM(IDC_SAVE_CANCEL, BN_CLICKED), 0); },
         false},
        {"WM_CLOSE", [] { PostMessageW(save_popup, WM_CLOSE, 0, 0); }, false},
    };
    for (const auto& way : ways) {
        wchar_t name[41] = L"keep";
        EXPECT_EQ(ask(name,
                      [&] {
                          type(L"x");
                          way.user();
                      }),
                  way.accepted)
            << way.how;
        EXPECT_STREQ(name, way.accepted ? L"x" : L"keep") << way.how;
    }
}

TEST_F(SaveDialog, KeysToTheButtonsAreTheButtons)
{
    // Enter and Escape given to the OK button must neither accept nor cancel. The final Escape to
    // the name field gives false by itself, so the result alone would not show this; save_done is
    // read before that, once pump_messages has dealt with the first two keys.
    wchar_t name[41] = L"";
    bool still_open = false;
    EXPECT_FALSE(ask(name, [&] {
        HWND ok = GetDlgItem(save_popup, IDC_SAVE_OK);
        press_key(ok, VK_RETURN);
        press_key(ok, VK_ESCAPE);
        pump_messages();
        still_open = save_done == 0;
        press_key(name_edit, VK_ESCAPE);
    }));
    EXPECT_TRUE(still_open);
}

TEST_F(SaveDialog, FortyCharactersAtMostAndAnEmptySuggestion)
{
    wchar_t name[41] = L"";
    std::wstring shown = L"unset";
    EXPECT_TRUE(ask(name, [&] {
        shown = edit_text();
        // Five characters too many: the field has to stop at 40, which with the terminating zero
        // just fills the buffer of 41.
        type(std::wstring(45, L'n'));
        press_key(name_edit, VK_RETURN);
    }));
    EXPECT_EQ(shown, L"");
    EXPECT_EQ(std::wstring(name), std::wstring(40, L'n'));

    wchar_t empty[41] = L"old";
    EXPECT_TRUE(ask(empty, [] {
        // WM_CLEAR deletes the selection, and that empties the field because the suggestion is
        // selected when the dialog opens. The empty name is still accepted here; refusing it is
        // left to the Save action.
        SendMessageW(name_edit, WM_CLEAR, 0, 0);
        press_key(name_edit, VK_RETURN);
    }));
    EXPECT_STREQ(empty, L"");
}

TEST_F(SaveDialog, PopupSizesAndPlace)
{
    // Of the popup's rectangle just the size is compared; its place is worked out below. In the
    // 320 window the popup is 320 - 16 = 304 wide, Cancel starts at 304 - 16 - 100 = 188 and OK at
    // 188 - 10 - 100 = 78. For 640 by 320 the popup's corner is at 100 + (640 - 420) / 2 = 210 and
    // 50 + (320 - 186) / 2 = 117.
    const struct {
        int32_t width, height;
        ChildRect popup, edit, ok, cancel;
    } sizes[] = {
        {640, 320, {0, 0, 420, 186}, {16, 60, 388, 26}, {194, 146, 100, 28}, {304, 146, 100, 28}},
        {480, 272, {0, 0, 420, 186}, {16, 60, 388, 26}, {194, 146, 100, 28}, {304, 146, 100, 28}},
        {320, 240, {0, 0, 304, 186}, {16, 60, 272, 26}, {78, 146, 100, 28}, {188, 146, 100, 28}},
    };
    for (const auto& s : sizes) {
        MoveWindow(main_window, 100, 50, s.width, s.height, TRUE);
        wchar_t name[41] = L"";
        RECT popup = {0, 0, 0, 0};
        ChildRect edit = {}, ok = {}, cancel = {};
        // The rectangles are taken while the popup is up, since its handles are of no use after
        // ask() returns.
        ask(name, [&] {
            GetWindowRect(save_popup, &popup);
            edit = child_rect(name_edit);
            ok = child_rect(GetDlgItem(save_popup, IDC_SAVE_OK));
            cancel = child_rect(GetDlgItem(save_popup, IDC_SAVE_CANCEL));
            EXPECT_FALSE(IsWindowEnabled(main_window));
            EXPECT_EQ(GetWindow(save_popup, GW_OWNER), main_window);
            PostMessageW(save_popup, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(popup.right - popup.left, s.popup.width) << s.width;
        EXPECT_EQ(popup.bottom - popup.top, s.popup.height) << s.width;
        EXPECT_EQ(popup.left, 100 + (s.width - s.popup.width) / 2) << "centred over the main window";
        EXPECT_EQ(popup.top, 50 + (s.height - s.popup.height) / 2);
        EXPECT_EQ(edit, s.edit);
        EXPECT_EQ(ok, s.ok);
        EXPECT_EQ(cancel, s.cancel);
    }
    // A popup larger than a main window near the top-left corner is put at 0, never left of it.
    MoveWindow(main_window, 10, 5, 300, 120, TRUE);
    // Plain centring would give 10 + (300 - 420) / 2 = -50 and 5 + (120 - 186) / 2 = -28. The
    // start values of -1 make sure that the zeros were really written.
    int32_t x = -1, y = -1;
    center_over_main(420, 186, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(SaveDialog, TheQuitMessageEndsTheDialogAndThenTheProgram)
{
    move_slider(0, 10);
    save([] {
        // A valid name is already in the field, so a dialog that took quitting for accepting would
        // leave quitting.ini behind.
        type(L"quitting");
        PostQuitMessage(0);
    });
    EXPECT_EQ(profile_bytes(L"quitting.ini"), "(none)") << "nothing is written";
    EXPECT_TRUE(IsWindowEnabled(main_window));
    MSG quit;
    // The message is looked at without being removed, because run_message_loop needs it to end.
    // The assertion stops the test if it is missing; the loop would otherwise wait for a quit that
    // does not come.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        << "the quit message was not posted again";
    EXPECT_EQ(run_message_loop(), 0) << "the quit message reached the main loop";
    EXPECT_TRUE(log().empty());
}

TEST_F(SaveDialog, SavesTheTrimmedNameAndSelectsIt)
{
    // The first slider runs against its value: position 19 stands for CPUFRAC 35 - 19 = 16.
    // Position 20 of the second one stands for the fractional divider 48, which gives the settings
    // 16, 48, 1, 30 expected in the file.
    move_slider(0, 19);
    move_slider(1, 20);
    // Cleared after the sliders have moved, so the log covers the saving alone.
    ASSERT_TRUE(soc_log_clear());
    save(enter(L"  fast  "));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(profile_bytes(L"fast.ini"), expected_bytes({16, 48, 1, 30}));
    EXPECT_STREQ(current_profile, L"fast");
    wchar_t selected[64] = L"";
    SendMessageW(profile_combo, CB_GETLBTEXT, SendMessageW(profile_combo, CB_GETCURSEL, 0, 0),
                 reinterpret_cast<LPARAM>(selected));
    EXPECT_STREQ(selected, L"fast");
    EXPECT_STREQ(status_text, L"Saved profile \"fast\".");
    EXPECT_EQ(status_colour, RGB(0x6E, 0xF0, 0x82));
    EXPECT_TRUE(log().empty()) << "saving never writes a register";
    EXPECT_TRUE(IsWindowEnabled(buttons[APPLY_BUTTON])) << "and leaves the pending state alone";
}

TEST_F(SaveDialog, InvalidNamesAreRefused)
{
    // Spaces that trim to nothing, two forbidden characters, and a dot at the end, which is
    // refused although the message does not list it.
    for (const wchar_t* typed : {L"     ", L"a/b", L"what?", L"dot."}) {
        boxes.clear();
        save(enter(typed));
        ASSERT_EQ(boxes.boxes().size(), 1u) << std::string(typed, typed + wcslen(typed));
        EXPECT_EQ(boxes.boxes()[0].caption, L"Cannot save");
        EXPECT_EQ(boxes.boxes()[0].text,
                  L"Invalid profile name.\nUse 1-40 characters, none of  \\ / : * ? \" < > |");
        EXPECT_EQ(boxes.boxes()[0].icon, "error");
    }
    // The one entry left is the placeholder at the top of the list.
    EXPECT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 1) << "nothing was saved";
}

TEST_F(SaveDialog, OverwritingAnotherProfileAsksFirst)
{
    write_profile_file(L"other.ini", "CPUFRAC=30\r\nDIV_CPU=2\r\nVDDD_TRG=20\r\n");
    const std::string before = profile_bytes(L"other.ini");
    // Makes the window's settings differ from those in other.ini, so that the file's bytes tell
    // whether it was overwritten.
    move_slider(2, 12);
    // While the question is up, the main window takes no input: a click queued for Apply does
    // nothing.  The click is posted, not sent through the shared display, where it could land
    // on another test's window; the same click by X input is in the end-to-end test.
    bool main_enabled = true;
    HWND owner = nullptr;
    // Runs while the question is up, which is the time at which the main window's enabled state
    // and the box's owner mean something.
    boxes.on_box([&](HWND box) {
        owner = GetWindow(box, GW_OWNER);
        main_enabled = IsWindowEnabled(main_window) != FALSE;
        RECT apply;
        GetClientRect(buttons[APPLY_BUTTON], &apply);
        const LPARAM middle = MAKELPARAM(apply.right / 2, apply.bottom / 2);
        PostMessageW(buttons[APPLY_BUTTON], WM_LBUTTONDOWN, MK_LBUTTON, middle);
        PostMessageW(buttons[APPLY_BUTTON], WM_LBUTTONUP, 0, middle);
    });
    ASSERT_TRUE(soc_log_clear());
    boxes.answer_next(IDNO);
    save(enter(L"other"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"Confirm");
    EXPECT_EQ(boxes.boxes()[0].text, L"Profile \"other\" already exists.\nOverwrite it?");
    EXPECT_EQ(boxes.boxes()[0].icon, "question");
    EXPECT_EQ(owner, main_window);
    EXPECT_FALSE(main_enabled);
    // After No, both the file and the current profile must be as before; the name that was typed
    // must not be taken over.
    EXPECT_EQ(profile_bytes(L"other.ini"), before);
    EXPECT_STREQ(current_profile, L"");
    EXPECT_TRUE(log().empty()) << "the click on Apply did nothing";

    boxes.clear();
    // Takes the clicking callback away, so the second question is just answered with Yes.
    boxes.on_box(nullptr);
    boxes.answer_next(IDYES);
    save(enter(L"other"));
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(profile_bytes(L"other.ini"), expected_bytes({19, 1, 0, 12}));
    EXPECT_STREQ(current_profile, L"other");

    // The current profile, in another letter case, is overwritten without asking.
    boxes.clear();
    move_slider(2, 14);
    save(enter(L"OTHER"));
    EXPECT_TRUE(boxes.boxes().empty());
    // File names ignore letter case on Windows, so the bytes written under OTHER are read back
    // through other.ini. The current profile takes the spelling that was typed.
    EXPECT_EQ(profile_bytes(L"other.ini"), expected_bytes({19, 1, 0, 14}));
    EXPECT_STREQ(current_profile, L"OTHER");
}

TEST_F(SaveDialog, CancellingChangesNothing)
{
    write_profile_file(L"keep.ini", "CPUFRAC=30\r\nDIV_CPU=2\r\nVDDD_TRG=20\r\n");
    // The name is set by hand, without loading the profile, so that a change made by the cancelled
    // dialog would show.
    lstrcpyW(current_profile, L"keep");
    save([] {
        type(L"new");
        press_key(name_edit, VK_ESCAPE);
    });
    EXPECT_EQ(profile_bytes(L"new.ini"), "(none)");
    EXPECT_STREQ(current_profile, L"keep");
    EXPECT_STREQ(status_text, L"");
}

TEST_F(SaveDialog, AFailedWriteKeepsTheOldProfile)
{
    write_profile_file(L"locked.ini", "CPUFRAC=30\r\nDIV_CPU=2\r\nVDDD_TRG=20\r\n");
    const std::string before = profile_bytes(L"locked.ini");
    // Held open without sharing, as another program might: it can be neither replaced nor removed.
    HANDLE held = CreateFileW((profiles_folder() + L"\\locked.ini").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Saving under the current profile's name brings no overwrite question, so the one box
    // expected below is the error.
    lstrcpyW(current_profile, L"locked");
    save(enter(L"locked"));
    // The handle shares nothing, so the file must be released before profile_bytes can read it.
    CloseHandle(held);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"Error");
    EXPECT_EQ(boxes.boxes()[0].text, L"Failed to write the profile file.");
    EXPECT_EQ(profile_bytes(L"locked.ini"), before);
    EXPECT_STREQ(status_text, L"");
}

TEST_F(SaveDialog, AProfileSavedIntoAFullListIsListedAndSelected)
{
    for (int i = 0; i < 70; ++i)
        write_profile_file(L"p" + std::to_wstring(1000 + i) + L".ini",
                           "CPUFRAC=19\r\nDIV_CPU=1\r\nVDDD_TRG=30\r\n");
    move_slider(0, 19);
    // The three names sort behind the p names, before them, and between aaa-new and them. The
    // first is the hard case: it comes last of 71, past the 64 that are shown, and must be listed
    // and selected nevertheless. The total in the note grows by one with each save, from 70 files
    // to 71, 72 and 73.
    const struct {
        const wchar_t* name;
        const wchar_t* note;
    } saves[] = {{L"zzz-new", L"Showing 64 of 71 profiles."},
                 {L"aaa-new", L"Showing 64 of 72 profiles."},
                 {L"mmm-new", L"Showing 64 of 73 profiles."}};
    for (const auto& each : saves) {
        const wchar_t* name = each.name;
        save(enter(name));
        wchar_t selected[64] = L"";
        SendMessageW(profile_combo, CB_GETLBTEXT, SendMessageW(profile_combo, CB_GETCURSEL, 0, 0),
                     reinterpret_cast<LPARAM>(selected));
        EXPECT_STREQ(selected, name);
        // The placeholder comes on top of the limit, so a full list has one entry more than
        // PROFILE_LIST_MAX.
        EXPECT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 1 + PROFILE_LIST_MAX);
        wchar_t saved[64];
        wsprintfW(saved, L"Saved profile \"%s\".", name);
        EXPECT_STREQ(status_text, saved);
        // The list's note follows once the message's time is over.
        SendMessageW(main_window, WM_TIMER, STATUS_TIMER, 0);
        EXPECT_STREQ(status_text, each.note) << narrow_name(name);
    }
}

TEST_F(SaveDialog, SaveMakesTheProfilesFolderAgainWhenItWasRemoved)
{
    write_profile_file(L"old.ini", "CPUFRAC=30\r\nDIV_CPU=2\r\nVDDD_TRG=20\r\n");
    ASSERT_TRUE(remove_profiles_folder());
    SendMessageW(main_window, WM_COMMAND, MAKEWPARAM(IDC_REFRESH, BN_CLICKED), 0);
    EXPECT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 1) << "the list is empty";
    // Forgets what the refresh without a folder may have raised, so the check in the loop sees
    // boxes from saving alone.
    boxes.clear();
    move_slider(0, 19);
    // Two saves on purpose: the first has to create the folder, the second finds it there.
    for (const wchar_t* name : {L"first", L"second"}) {
        save(enter(name));
        EXPECT_TRUE(boxes.boxes().empty()) << narrow_name(name);
        EXPECT_EQ(profile_bytes(std::wstring(name) + L".ini"), expected_bytes({16, 1, 0, 30}));
        wchar_t message[64];
        wsprintfW(message, L"Saved profile \"%s\".", name);
        EXPECT_STREQ(status_text, message);
    }
    // The placeholder and the two new profiles; old.ini went with the folder.
    EXPECT_EQ(SendMessageW(profile_combo, CB_GETCOUNT, 0, 0), 3) << "both are listed";
}

TEST_F(SaveDialog, ThePopupShowsWhatWillBeSaved)
{
    const struct {
        int32_t cpufrac_position;
        COLORREF clock;
    } cases[] = {
        {16, RGB(0x3C, 0x3C, 0x3C)},
        {17, RGB(0xD7, 0x00, 0x00)},
    };
    for (const auto& c : cases) {
        move_slider(0, c.cpufrac_position);
        int32_t coloured = 0;
        wchar_t name[41] = L"";
        // States the settings that belong to the slider's position, 35 - 16 = 19 and 35 - 17 = 18.
        // The second is out of specification, so the clock line must turn from grey to red.
        ui_settings = {c.cpufrac_position == 16 ? 19 : 18, 1, 0, 30};
        ask(name, [&] {
            RECT client;
            GetClientRect(save_popup, &client);
            // Painted into memory, not read from the screen, where another test's window may
            // lie over the popup.
            Canvas shot(client.right, client.bottom);
            paint_save_dialog(shot.dc(), client);
            // GDI may hold drawing calls back in a batch; flushing completes them before the
            // pixels are counted.
            GdiFlush();
            // The rectangle covers the clock line, so text of the same colour elsewhere in the
            // popup is not counted.
            coloured = shot.count(c.clock, {16, 108, 200, 122});
            PostMessageW(save_popup, WM_CLOSE, 0, 0);
        });
        EXPECT_GT(coloured, 10) << "the clock line's colour";
    }
}

}  // namespace
