/*
 * Keeps the About text only in stored form next to its key. The plain text is produced by handing
 * both to decipherText. Both pieces are also exposed unchanged so the tests can check the round
 * trip.
 */
#include "kb/about_text.h"

#include "kb/item2.h"

namespace velm {

namespace {
constexpr std::string_view kAboutKey = "Ab7#kQ9!mZ2$xW5%pL8&tR3"; // 23 characters

// 608 characters of the stored alphabet: 456 bytes once shrunk.
constexpr std::string_view kStoredAbout =
    "B2\\VFT7c0[MZMl2eN6[ZA>2<P:OcL;cFFHXheSMX0T`jkM2HZk2;cU1`WD5eMb@dYG47IYO=jhlf"
    "m1iPe=TI@OMMQc=m?ioUVEFc\\B;?fHkY4>RBL8MTnD=J=lCJk9j<:50h=bPahFXdiQI:?VjgKP\\\\"
    "e_Wf^:hJBNiUjnP:aUB1?e`maYIH@k\\T\\J`^=^4b1c\\5\\FTW;nTNnF8Qem>`HaYN;Hdd<B4G6eV7"
    "Oho]=8[NSL@CAn;XgNm\\015\\ocfd98m8oR[GRC^B2I=d6gN\\bnE46D9i=MacMTdTP6CLb66oE=am"
    "\\614;_W:iZAeCELV1[68N9H3a[ha14IEBRnB]a>XcNml2im:D3Do]NgE:I9P7U3=P8fNfDE^YP43"
    "10YQecH3@8D:T>V_oFiPmHoZ>hWNRIflCibb@`RMbbJb:M]gN]RI=iLHo1AKZ;EZ5LKFkC=bbRTR"
    "bkSmDKONZ8;AnUQI>d\\iAXE?i1McLMiHgB9?4P[=;aVRJ[XQ;oRWRJi[CK5dbY\\hRUd7OoUh6>]_"
    "A[n]e_SEBfFC1RXlZ:f]Zn]e@<<kM>eFb]VShEgRhIKJSVBWlF\\_?TdL<5aHHcJf9W8kFN7\\KM2U";
} // namespace

// Deciphers on every call and caches nothing, so each caller gets its own string.
std::string decipherAboutText() {
    return decipherText(kAboutKey, kStoredAbout);
}

namespace about_text_detail {
// Both accessors return views of constants with static storage, valid for the whole run.
std::string_view storedAboutText() {
    return kStoredAbout;
}
std::string_view aboutTextKey() {
    return kAboutKey;
}
} // namespace about_text_detail

} // namespace velm
