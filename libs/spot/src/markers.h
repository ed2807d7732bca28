// The labels, tags and patterns that the exports look for, as GBK bytes. Each
// constant is written with octal escapes for its GBK bytes; the comment above it
// shows the text.
#pragma once

#include <string_view>

namespace spot {

// First marketplace.
namespace tb {

// 旺旺在线
inline constexpr std::string_view kWangwangOnline = "\315\372\315\372\324\332\317\337";
// 旺旺离线
inline constexpr std::string_view kWangwangOffline = "\315\372\315\372\300\353\317\337";
// 旺旺
inline constexpr std::string_view kWangwang = "\315\372\315\372";
// 昵称：
inline constexpr std::string_view kNickname = "\352\307\263\306\243\272";
// 手机在线
inline constexpr std::string_view kMobileOnline = "\312\326\273\372\324\332\317\337";
// 真实姓名
inline constexpr std::string_view kRealName = "\325\346\312\265\320\325\303\373";
// <span class="nickname">  (matched ignoring ASCII case)
inline constexpr std::string_view kNicknameSpan = "<span class=\"nickname\">";
// 订单编号：
inline constexpr std::string_view kOrderNumber = "\266\251\265\245\261\340\272\305\243\272";
// <span class="order-num">
inline constexpr std::string_view kOrderNumberSpan = "<span class=\"order-num\">";
// 收货地址：
inline constexpr std::string_view kAddress = "\312\325\273\365\265\330\326\267\243\272";
// 运送方式：
inline constexpr std::string_view kShipping = "\324\313\313\315\267\275\312\275\243\272";
// <th>收货地址：</th>
inline constexpr std::string_view kAddressHeader = "<th>\312\325\273\365\265\330\326\267\243\272</th>";
// </td>
inline constexpr std::string_view kCellEnd = "</td>";
// 付款时间：
inline constexpr std::string_view kPayTime = "\270\266\277\356\312\261\274\344\243\272";
// <span class="pay-time">
inline constexpr std::string_view kPayTimeSpan = "<span class=\"pay-time\">";
// 备注：
inline constexpr std::string_view kNote = "\261\270\327\242\243\272";
// 备注：<br />  (matched ignoring ASCII case)
inline constexpr std::string_view kNoteHtml = "\261\270\327\242\243\272<br />";
// 买家留言：
inline constexpr std::string_view kMessage = "\302\362\274\322\301\364\321\324\243\272";
// <th>买家留言：</th>  (matched ignoring ASCII case)
inline constexpr std::string_view kMessageHeader = "<th>\302\362\274\322\301\364\321\324\243\272</th>";
// ，
inline constexpr std::string_view kComma = "\243\254";
// <tr class="order-item">  (matched ignoring ASCII case)
inline constexpr std::string_view kItemsStart = "<tr class=\"order-item\">";
// <tbody class="misc-info">  (matched ignoring ASCII case)
inline constexpr std::string_view kItemsEnd = "<tbody class=\"misc-info\">";
// <div class="props">
inline constexpr std::string_view kPropsBlock = "<div class=\"props\">";
// <td class="discount">
inline constexpr std::string_view kDiscountBlock = "<td class=\"discount\">";

// Patterns of the product-line lists: the first group of every match is one value.

// \<img.*alt=.*src *= *['"](.*)["'].*\>
inline constexpr const char* kImagesPattern = "\\<img.*alt=.*src *= *['\"](.*)[\"'].*\\>";
// \<a href *= *['"]*\S+["'].*title.*target.*\>(.[^\<]*)?\</a>
inline constexpr const char* kProductPattern =
    "\\<a href *= *['\"]*\\S+[\"'].*title.*target.*\\>(.[^\\<]*)?\\</a>";
// <td class="price">(\d*.\d*)</td>
inline constexpr const char* kPricePattern = "<td class=\"price\">(\\d*.\\d*)</td>";
// <td class="num">(\d*)</td>
inline constexpr const char* kAmountPattern = "<td class=\"num\">(\\d*)</td>";
// <span>尺码:(.*)</span>
inline constexpr const char* kSizePattern = "<span>\263\337\302\353:(.*)</span>";
// <span>颜色:(.*)</span><span>
inline constexpr const char* kColorPattern = "<span>\321\325\311\253:(.*)</span><span>";
// <li>[^\x00-\xff]*(.\d*.\d*)[^\x00-\xff]*</li>
inline constexpr const char* kCheapPattern = "<li>[^\\x00-\\xff]*(.\\d*.\\d*)[^\\x00-\\xff]*</li>";

}  // namespace tb

// Second marketplace.
namespace pp {

// 订单编号：
inline constexpr std::string_view kOrderNumber = "\266\251\265\245\261\340\272\305\243\272";
// 买家昵称：
inline constexpr std::string_view kNickname = "\302\362\274\322\352\307\263\306\243\272";
// 买家昵称
inline constexpr std::string_view kNicknameLabel = "\302\362\274\322\352\307\263\306";
// 收货信息：
inline constexpr std::string_view kDelivery = "\312\325\273\365\320\305\317\242\243\272";
// [复制收货信息]
inline constexpr std::string_view kCopyDelivery = "[\270\264\326\306\312\325\273\365\320\305\317\242]";
// 付款时间：
inline constexpr std::string_view kPayTime = "\270\266\277\356\312\261\274\344\243\272";

}  // namespace pp

}  // namespace spot
