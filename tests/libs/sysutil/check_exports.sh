#!/bin/sh
# Checks that the library given as $1 exports, as defined functions, every
# name of the classic export table (26 names, mixed case as written).
set -eu
library="$1"
names="AutoSetTime Decrypt Encryption GetAddress GetIP GetTaobaoHttp Regular_create XPstyle changdate
getFontHeight getFontWidth getSystemType httpPostByte httpPostText openWebsite pxDpi pyDpi
regular_number regular_search regular_subText regular_text urlCode webCode webCodeUTF8 webDecode
webDecodeUTF8"
exported=$(nm -D --defined-only "$library" | awk '$2 == "T" { print $3 }')
count=0
missing=""
for name in $names; do
    count=$((count + 1))
    if ! printf '%s\n' "$exported" | grep -qx "$name"; then
        missing="$missing $name"
    fi
done
if [ "$count" -ne 26 ]; then
    echo "the table lists $count names, not 26" >&2
    exit 1
fi
if [ -n "$missing" ]; then
    echo "not exported:$missing" >&2
    exit 1
fi
echo "all 26 exports present"
