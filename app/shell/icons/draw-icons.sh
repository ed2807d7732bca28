#!/usr/bin/env bash
# Draws the toolbar's fallback icons (48 x 48 PNG) with ImageMagick. They are
# compiled into the program and used where the desktop's icon theme lacks
# an icon. Run again after changing a drawing; the PNG files are committed.
set -euo pipefail
cd "$(dirname "$0")"

draw() {
  local file=$1
  shift
  convert -size 48x48 xc:none -strokewidth 2 "$@" "PNG32:$file"
}

# A new order: a page with a folded corner and a green plus.
draw order-new.png \
  -fill white -stroke '#44546a' -draw 'polygon 9,4 30,4 39,13 39,44 9,44' \
  -fill '#d9e1ea' -draw 'polygon 30,4 30,13 39,13' \
  -stroke none -fill '#2e9b47' -draw 'roundrectangle 26,28 46,34 2,2' -draw 'roundrectangle 33,21 39,41 2,2'

# Recognise a copied page: a clipboard with a sheet of text.
draw order-paste.png \
  -fill '#b07a3c' -stroke '#6e4a20' -draw 'roundrectangle 7,6 41,45 4,4' \
  -fill white -stroke '#8a9aab' -draw 'rectangle 12,12 36,41' \
  -fill '#9aa7b5' -stroke none -draw 'roundrectangle 17,2 31,10 3,3' \
  -stroke '#44546a' -draw 'line 16,19 32,19' -draw 'line 16,25 32,25' -draw 'line 16,31 28,31' -draw 'line 16,36 30,36'

# Search: a magnifying glass.
draw order-find.png \
  -fill '#dcecfb' -stroke '#2b5d91' -strokewidth 4 -draw 'circle 20,20 20,7' \
  -strokewidth 7 -draw 'line 30,30 42,42'

# Ship: a delivery van.
draw order-ship.png \
  -fill '#3a78c2' -stroke '#1f4e8c' -draw 'rectangle 3,12 29,34' \
  -fill '#f2b134' -stroke '#9a6a12' -draw 'polygon 29,18 39,18 45,26 45,34 29,34' \
  -fill '#cfe6fb' -stroke none -draw 'polygon 32,21 38,21 42,26 32,26' \
  -fill '#333333' -stroke white -draw 'circle 12,37 12,32' -draw 'circle 37,37 37,32'

# Print the waybill: a printer with a page coming out.
draw print-waybill.png \
  -fill white -stroke '#44546a' -draw 'rectangle 13,4 35,18' \
  -fill '#7d8a99' -stroke '#3c4653' -draw 'roundrectangle 4,16 44,36 4,4' \
  -fill white -stroke '#44546a' -draw 'rectangle 13,28 35,44' \
  -stroke '#c0392b' -draw 'line 17,34 31,34' -draw 'line 17,39 27,39' \
  -fill '#5fd35f' -stroke none -draw 'circle 38,22 38,20'

# Print the delivery note: a ruled sheet with a small printer in front.
draw print-note.png \
  -fill white -stroke '#44546a' -draw 'rectangle 8,3 36,40' \
  -stroke '#2e9b47' -draw 'line 13,10 31,10' -draw 'line 13,16 31,16' -draw 'line 13,22 25,22' \
  -fill '#7d8a99' -stroke '#3c4653' -draw 'roundrectangle 20,27 46,42 3,3' \
  -fill white -stroke '#44546a' -draw 'rectangle 25,36 41,46'

# Shipment records: a list with bullets.
draw shipment-list.png \
  -fill '#3a78c2' -stroke none \
  -draw 'rectangle 5,8 11,14' -draw 'rectangle 5,21 11,27' -draw 'rectangle 5,34 11,40' \
  -fill none -stroke '#44546a' -strokewidth 4 \
  -draw 'line 16,11 43,11' -draw 'line 16,24 43,24' -draw 'line 16,37 37,37'

# Refresh: a circular arrow.
draw list-refresh.png \
  -fill none -stroke '#2e9b47' -strokewidth 5 -draw 'arc 8,8 40,40 0,285' \
  -fill '#2e9b47' -stroke none -draw 'polygon 26,1 41,13 24,17'
