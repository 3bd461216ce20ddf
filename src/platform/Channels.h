#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Quandrel {

// Every channel id builds are made for, as X(name, value), in declaration order (not sorted by
// value: TENCENT_ML2 stands between TENCENT_ML and ANZHI_TEST). Written once here; the
// enumeration and the table by name below are both made from it.
// clang-format off
#define QUANDREL_CHANNEL_LIST(X)    \
    X(APPSTORE, 4)                  \
    X(DIANXIN_INSIDE, 11)           \
    X(MOBILEMARKET, 12)             \
    X(WOSTORE, 13)                  \
    X(GAMEBASE, 14)                 \
    X(WOPLUS, 16)                   \
    X(QIHOO, 21)                    \
    X(BAIDU_91, 22)                 \
    X(WANDOUJIA, 23)                \
    X(BAIDU_DK, 24)                 \
    X(OPPO, 25)                     \
    X(XIAOMI, 26)                   \
    X(ANZHI, 27)                    \
    X(HUAWEI, 28)                   \
    X(VIVO, 29)                     \
    X(UC, 30)                       \
    X(SOGOU_SHOUJIZHUSHOU, 31)      \
    X(SOGOU_SHURUFA, 32)            \
    X(SOGOU_LIULANQI, 33)           \
    X(SOGOU_SOUSUO, 34)             \
    X(SOGOU_YINGYONGSHICHANG, 35)   \
    X(SOGOU_YOUXIDATING, 36)        \
    X(YINGYONGHUI, 37)              \
    X(MEIZU, 38)                    \
    X(COOLPAD, 39)                  \
    X(HONGLONGGUO, 40)              \
    X(LESTORE, 41)                  \
    X(LEGAMECENTER, 42)             \
    X(OFFICIAL_JINLI, 43)           \
    X(TENCENT, 44)                  \
    X(ZHIJIAN, 45)                  \
    X(YOUKU, 46)                    \
    X(TIANYU, 47)                   \
    X(ANDROID_MARKET, 48)           \
    X(WEIBO, 49)                    \
    X(MUMAYI, 50)                   \
    X(GOOGLEPLAY, 60)               \
    X(IOS_GLOBAL, 61)               \
    X(QDP, 100)                     \
    X(OPERA, 101)                   \
    X(TENCENT_370, 102)             \
    X(BAIDU_TIEBA, 103)             \
    X(QQ_BROWSER, 104)              \
    X(QQ_HUAWEI_GAME, 105)          \
    X(QQ_HUAWEI_MARKET, 106)        \
    X(QQ_JINSHAN, 107)              \
    X(KUGOU, 108)                   \
    X(JINLI, 109)                   \
    X(WEIXIAZAI, 110)               \
    X(JJGAME, 111)                  \
    X(BAIDU_SHOUJIZHUSHOU, 112)     \
    X(QQ_VIDEO, 113)                \
    X(QQ_TMSJ, 114)                 \
    X(QQ_TMSI, 115)                 \
    X(QQ_TMSH, 116)                 \
    X(QQ_TMSG, 117)                 \
    X(PP, 118)                      \
    X(WEIMI, 119)                   \
    X(NUBIA, 120)                   \
    X(TMGP_OLD, 121)                \
    X(TMGP, 122)                    \
    X(M4399, 123)                   \
    X(IQIYI, 124)                   \
    X(YUNOS, 125)                   \
    X(AORAYYH, 126)                 \
    X(ZHUOYI, 127)                  \
    X(SAMSUNG, 128)                 \
    X(LETV, 129)                    \
    X(OPPO2, 130)                   \
    X(HULAI_YUNYINGSHANG, 131)      \
    X(ANZHI2, 132)                  \
    X(ZHANGZHONG, 133)              \
    X(QIANDONG, 134)                \
    X(SMARTISAN, 135)               \
    X(YIFENG, 136)                  \
    X(QQ_GUANJIA, 137)              \
    X(ZHONGXING, 138)               \
    X(SH2345, 139)                  \
    X(ADUPS, 140)                   \
    X(CCPLAY, 141)                  \
    X(QQ_HUAWEI, 142)               \
    X(WAWAGAME, 143)                \
    X(KOOBEE, 144)                  \
    X(ANQU, 145)                    \
    X(MEITU, 146)                   \
    X(DIANYOU, 147)                 \
    X(MEITUSHOUJI, 148)             \
    X(APPCHINA, 149)                \
    X(DOOV, 150)                    \
    X(ALIGAME, 151)                 \
    X(TTGAME, 152)                  \
    X(GREENORANGE, 153)             \
    X(SUGAR, 154)                   \
    X(HIMETOO, 155)                 \
    X(CHANYOU, 156)                 \
    X(WIFIKEY, 157)                 \
    X(NETEASE, 158)                 \
    X(KOZNAK, 159)                  \
    X(MEITU_BROWSER, 160)           \
    X(TOUTIAO, 161)                 \
    X(TAPTAP, 162)                  \
    X(M3839, 163)                   \
    X(QUANDREL, 164)                \
    X(GAME233, 165)                 \
    X(QUTOUTIAO, 166)               \
    X(GAME233_UNION, 167)           \
    X(ZXBWL, 168)                   \
    X(NOKIA, 169)                   \
    X(SH2345CPS, 170)               \
    X(BLUESTACKS, 171)              \
    X(GAME233_TEST, 172)            \
    X(BILIBILI, 173)                \
    X(HAOWANBA, 174)                \
    X(YIWAN, 175)                   \
    X(CAIJI, 176)                   \
    X(MOBILEMARKETBB, 177)          \
    X(MOBILEMARKETBP, 178)          \
    X(HUAWEI_INTOUCH, 500)          \
    X(AMAZON, 501)                  \
    X(NINEGAME, 502)                \
    X(ALI_GOOGLE, 503)              \
    X(OPPO_OVERSEA, 504)            \
    X(SAMSUNG_GALAXY, 506)          \
    X(XIAOMI_OVERSEA, 507)          \
    X(ONESTORE, 508)                \
    X(HUAWEI_OVERSEA, 509)          \
    X(VIVO_OVERSEA, 510)            \
    X(ZTETEST, 900)                 \
    X(ZTETEST2, 901)                \
    X(ZTETEST3, 902)                \
    X(ANZHI91FW, 903)               \
    X(VESKTEST, 904)                \
    X(VESKTESTVIP, 905)             \
    X(DRAVETEST, 906)               \
    X(ANZHI91, 910)                 \
    X(TENCENT_ML, 911)              \
    X(TENCENT_ML2, 924)             \
    X(ANZHI_TEST, 913)              \
    X(ANZHI_BDPZ, 914)              \
    X(ML, 915)                      \
    X(LANGANG_CDN, 916)             \
    X(SEM, 917)                     \
    X(HUAWEI_ML, 918)               \
    X(OPPO_ML, 919)                 \
    X(LANGANG_MLA, 920)             \
    X(LANGANG_MLB, 921)             \
    X(HOMEBOARD_A, 922)             \
    X(HOMEBOARD_B, 923)             \
    X(LANGANG_DOUYIN, 925)          \
    X(ZORBLIKS, 999)                \
    X(OPPO91, 25091)                \
    X(VIVO91, 29091)                \
    X(DEBUG_ANDROID_CHINA, 600001)  \
    X(DEBUG_ANDROID_ABROAD, 600002) \
    X(DEBUG_IOS_CHINA, 600003)      \
    X(DEBUG_IOS_ABROAD, 600004)
// clang-format on

// Unscoped on purpose: host code compares channel ids as plain integers, so a member must
// convert without a cast.
enum Channels : int32_t {
#define QUANDREL_CHANNEL_MEMBER(name, value) name = value,
    QUANDREL_CHANNEL_LIST(QUANDREL_CHANNEL_MEMBER)
#undef QUANDREL_CHANNEL_MEMBER
};

// Every member by name, in declaration order, for exporting the enumeration to the scripts: a
// std::array of (name, value) pairs as long as the list.
inline constexpr auto ChannelMembers = std::to_array<std::pair<std::string_view, int32_t>>({
#define QUANDREL_CHANNEL_ENTRY(name, value) {#name, name},
    QUANDREL_CHANNEL_LIST(QUANDREL_CHANNEL_ENTRY)
#undef QUANDREL_CHANNEL_ENTRY
});

}  // namespace Quandrel
