#!/bin/sh
# The main window under a real X server and window manager, driven like a person drives it:
#   window_scenario.sh PLAYER MEDIA OUTPUT_FOLDER      (inside xvfb-run)
# Starts openbox and the player on MEDIA, then moves the pointer over the top of the picture,
# into the middle of it, double-clicks the title band twice and the picture twice, and prints
# what it saw as NAME=VALUE lines (window rectangles as X,Y,W,H; the floating bar's as its
# rectangle, or "none" while it is not shown). Screenshots go to OUTPUT_FOLDER.
player=$1
media=$2
out=$3

openbox >/dev/null 2>&1 &
wm=$!
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "wm=none"; exit 1; }; sleep 0.1
done

"$player" "$media" &
pid=$!
win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Player$' | head -n 1)
[ -n "$win" ] || { echo "window=none"; kill -TERM $pid; exit 1; }
# The file opens once the window runs; give the first pictures time to come.
sleep 3

rect() {  # rect WINDOW: its rectangle on the screen, or "none" when it is not shown
  if [ -z "$1" ]; then echo none; return; fi
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || { echo none; return; }
  echo "$X,$Y,$WIDTH,$HEIGHT"
}
bar() { rect "$(xdotool search --onlyvisible --name '^Player controls$' 2>/dev/null | head -n 1)"; }
# until WHAT TEST VALUE: polls WHAT (bar, or win) for up to 20 seconds until its rectangle
# equals VALUE (TEST "is") or differs from it (TEST "not"), then prints it. A loaded machine
# gets its time; a fast one does not wait.
until_rect() {
  n=0
  while :; do
    if [ "$1" = bar ]; then r=$(bar); else r=$(rect "$win"); fi
    if [ "$2" = is ] && [ "$r" = "$3" ]; then break; fi
    if [ "$2" = not ] && [ "$r" != "$3" ]; then break; fi
    n=$((n + 1)); [ $n -ge 100 ] && break
    sleep 0.2
  done
  sleep 0.3
  echo "$r"
}

eval "$(xdotool getwindowgeometry --shell "$win")"
WX=$X; WY=$Y; WW=$WIDTH; WH=$HEIGHT
echo "window=$WX,$WY,$WW,$WH"
# The sizes of the icon the window gives the window manager (task bar, switcher).
echo "icon_sizes=$(xprop -len 1000000 -id "$win" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' |
  sed 's/Icon (\([0-9]*\) x.*/\1/' | sort -n | tr '\n' ' ')"
# The picture area starts one pixel inside the client area, which lies inside the 8-pixel
# borders and under the 35-pixel title band.
PX=$((WX + 9)); PY=$((WY + 36))

xdotool mousemove $((PX + 40)) $((PY + 8)); sleep 0.2; xdotool mousemove $((PX + 44)) $((PY + 9))
echo "bar_over_top=$(until_rect bar not none)"
import -window root "$out/bar.png"
xdotool mousemove $((PX + 200)) $((PY + 200)); sleep 0.2; xdotool mousemove $((PX + 204)) $((PY + 204))
echo "bar_over_middle=$(until_rect bar is none)"

normal="$WX,$WY,$WW,$WH"
xdotool mousemove $((WX + WW / 2)) $((WY + 15)); sleep 0.3
xdotool click --repeat 2 --delay 100 1
echo "after_title_double_click=$(until_rect win not "$normal")"
echo "state_after_title_double_click=$(xprop -id "$win" _NET_WM_STATE | sed 's/.*= *//')"
import -window root "$out/maximized.png"
xdotool mousemove $((WX + WW / 2 + 2)) 15; sleep 0.3
xdotool click --repeat 2 --delay 100 1
echo "after_second_title_double_click=$(until_rect win is "$normal")"

xdotool mousemove $((WX + 200)) $((WY + 200)); sleep 0.3
xdotool click --repeat 2 --delay 100 1
echo "after_picture_double_click=$(until_rect win not "$normal")"
echo "state_in_full_screen=$(xprop -id "$win" _NET_WM_STATE | sed 's/.*= *//')"
import -window root "$out/fullscreen.png"
xdotool mousemove 300 12; sleep 0.2; xdotool mousemove 304 10
echo "bar_in_full_screen=$(until_rect bar not none)"
xdotool mousemove 300 300; sleep 0.3
xdotool click --repeat 2 --delay 100 1
echo "after_second_picture_double_click=$(until_rect win is "$normal")"

kill -TERM $pid
wait $pid
echo "exit=$?"
kill $wm 2>/dev/null
