// Arbitrary bytes as the text of the version page, as much of it as the
// update check keeps of an answer, judged as the update window judges it;
// no network. The answer is "keine Verbindung" or the page's first line,
// never empty and never more than one line; a page without a first
// character raises the class library's error.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/SysUtils.h"
#include "platform/http/HttpGet.h"
#include "sidewindows/TfrmUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::size_t kept = std::min<std::size_t>(size, THttpGet::MaxBytes);
    const AnsiString page = InputText(bytes, kept);
    AnsiString answer;
    try {
        answer = VersionPageAnswer(page);
    } catch (const Exception&) {
        // An empty page or an empty first line: the default error box.
        return 0;
    }
    Expect(!answer.empty(), "empty answer");
    Expect(answer.find_first_of("\r\n") == AnsiString::npos, "answer of more than one line");
    Expect(answer == "keine Verbindung" || page.compare(0, answer.size(), answer) == 0,
           "answer is not the first line of the page");
    return 0;
}
