#!/bin/sh
# window_test.sh WINDOW_TEST_EXE OUT_DIR DIST_DIR
# Runs the test build of the desktop window twice under Xvfb with the same
# data folders (run inside scripts/netns-run) and checks what it reports.
set -eu
exe="$1"
out="$2"
dist="$3"
rm -rf "$out"
mkdir -p "$out/home" "$out/picked/page"
mkdir -m 700 "$out/home/runtime"
echo a >"$out/picked/a.txt"; echo b >"$out/picked/b.txt"
export HOME="$out/home"
export XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/share" XDG_CACHE_HOME="$out/home/cache"
export XDG_STATE_HOME="$out/home/state" XDG_RUNTIME_DIR="$out/home/runtime" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
data="$XDG_DATA_HOME/com.ondrel.mirthwick"

failed=0
# The JSON text of a check that answers JSON.stringify(...).
as_text() { printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"; }
expect() {  # expect FILE NAME JSON
  if grep -qxF "CHECK $2=$3" "$1"; then
    echo "ok   $2"
  else
    echo "FAIL $2: expected $3, got: $(grep "^CHECK $2=" "$1" || echo nothing)"
    failed=1
  fi
}

xvfb-run -a "$exe" --phase first --shot "$out/window.png" --pick-dir "$out/picked" >"$out/first.txt" 2>"$out/first.err" || true
cat "$out/first.err" >&2
f="$out/first.txt"
expect "$f" location '"mirthwick://localhost/index.html"'
expect "$f" title '"Mirthwick"'
expect "$f" doctype '"html"'
expect "$f" bridge '"object/function"'
expect "$f" secure_context true
expect "$f" media_devices true
expect "$f" camera '"video tracks: 1"'
expect "$f" microphone '"NotAllowedError"'
expect "$f" local_storage '"kept"'
expect "$f" acl '{"error":"Command plugin:fs|write_text_file not allowed by ACL"}'
expect "$f" acl_window '{"error":"Command plugin:window|set_size not allowed by ACL"}'
expect "$f" unsupported '{"error":"Command plugin:menu|new is not supported by the Mirthwick desktop shell"}'
expect "$f" core_plugins "$(as_text "{\"name\":\"Mirthwick\",\"version\":\"1.3.2\",\"identifier\":\"com.ondrel.mirthwick\",\"appData\":\"$data\",\"joined\":\"/a/c/d.png\",\"ext\":\"png\",\"windows\":[\"main\"],\"title\":\"Mirthwick\",\"innerSize\":{\"width\":420,\"height\":780},\"resizable\":true,\"maximizable\":true,\"maximized\":false,\"onTop\":false,\"scale\":1,\"webviews\":[{\"label\":\"main\",\"windowLabel\":\"main\"}],\"webviewSize\":{\"width\":420,\"height\":780},\"devtools\":\"error: the web inspector is off in this program\",\"scene\":\"error: Command plugin:window|scene_identifier is not supported by the Mirthwick desktop shell\",\"tray\":\"error: Command plugin:tray|new is not supported by the Mirthwick desktop shell\"}")"
expect "$f" globals "$(as_text '[true,true,{"round":3},["一","二","三"],"一\n二\n三",11,["deep/"],false]')"
expect "$f" resize_event "$(as_text '{"width":430,"height":780}')"
expect "$f" not_found '{"error":"Command x not found"}'
expect "$f" ws_url '{"ok":"ws://10.231.0.2:9527"}'
expect "$f" start_host_room '"{\"roomId\":\"1234\",\"hostName\":\"酒友\",\"wsUrl\":\"ws://10.231.0.2:9527\",\"webUrl\":\"http://10.231.0.2:9526/?ws=ws://10.231.0.2:9527\",\"locked\":false,\"playerCount\":1}"'
expect "$f" room_relay '"relayed"'
expect "$f" room_web '"200 text/html true"'
expect "$f" stop_host_room '{"ok":null}'
expect "$f" scan_lan_rooms '{"ok":[]}'
expect "$f" fs_write '{"ok":null}'
expect "$f" fs_write_outside '{"error":"forbidden path: /tmp/mirthwick-window-test.bin is outside the permitted file scope"}'
expect "$f" fs_write_webview_data "{\"error\":\"forbidden path: $data/EBWebView/x is outside the permitted file scope\"}"
expect "$f" chosen_before_pick "{\"error\":\"forbidden path: $out/picked/Mirthwick-收款码.png is outside the permitted file scope\"}"
expect "$f" save_dialog '"保存Mirthwick收款码 | Mirthwick-收款码.png"'
expect "$f" save_accept "{\"written\":\"$out/picked/Mirthwick-收款码.png\"}"
expect "$f" save_dialog_cancel '"保存Mirthwick收款码 | Mirthwick-收款码.png"'
expect "$f" save_cancel '{"ok":null}'
expect "$f" message_dialog '"warning | Mirthwick | 房间已满 | _OK/-/-/-"'
expect "$f" message '{"ok":true}'
expect "$f" ask_dialog '"info | 离开 | 离开房间？ | -/-/_Yes/_No"'
expect "$f" ask '{"ok":false}'
expect "$f" confirm_dialog '"error |  | 重新开始？ | 好/算了/-/-"'
expect "$f" confirm '{"ok":false}'
expect "$f" message_without_text '{"error":"message expects the text to show in `message`"}'
expect "$f" open_one "{\"ok\":\"$out/picked/a.txt\"}"
expect "$f" open_multiple "{\"ok\":[\"$out/picked/b.txt\"]}"
expect "$f" open_folder "{\"ok\":\"$out/picked/page\"}"
expect "$f" open_cancel '{"ok":null}'
expect "$f" opened_not_readable "{\"error\":\"forbidden path: $out/picked/a.txt is outside the permitted file scope\"}"
expect "$f" ws_loopback '"echo:ping"'
expect "$f" subframe '"undefined | bridge call refused: not from the application'"'"'s page"'
expect "$f" window_size '[420,780]'
expect "$f" window_title '"Mirthwick"'
expect "$f" window_resizable true
expect "$f" view_background '"#101217"'
expect "$f" window_switches '{"decorated":true,"deletable":true,"focusable":true,"focusOnMap":true,"skipTaskbar":false,"centred":false,"maximized":false,"fullscreen":false,"above":false,"below":false,"sticky":false,"appPaintable":false}'
expect "$f" webkit_settings '{"javascript":true,"developerExtras":false,"mediaStream":true,"ephemeral":false,"dataUnderLocalData":true,"opaque":true}'
expect "$f" zoom_after_ctrl_plus 1.000000
# The page menu: WebKit offers Back, Forward, Stop and Reload on a blank spot,
# and the window shows none of them (no menu at all there).
expect "$f" page_menu_blank '{"offered":["back","forward","stop","reload"],"left":null}'
expect "$f" page_menu_field '{"offered":["cut","copy","paste","delete","-","select-all","emoji","-","unicode"],"left":["cut","copy","paste","delete","-","select-all","emoji","-","unicode"]}'
expect "$f" page_menu_link '{"offered":["open-link","open-link-new-window","download-link","copy-link"],"left":["copy-link"]}'
expect "$f" page_menu_after '"mirthwick://localhost/index.html"'
expect "$f" screenshot '"written"'
expect "$f" save_dialog '"保存Mirthwick收款码 | Mirthwick-收款码.png"'
expect "$f" page_save '"toast shown"'
expect "$f" support_screenshot '"written"'
cmp "$out/picked/page/Mirthwick-收款码.png" "$dist/assets/donate-qr-wCKkFeJe.png" \
  && echo "ok   the page saved the support image" || { echo "FAIL the page's save"; failed=1; }
expect "$f" other_location '"http://other.invalid/"'
expect "$f" other_bridge '"undefined"'
expect "$f" other_direct '"bridge call refused: not from the application'"'"'s page"'
grep -qx CLOSED "$f" || { echo "FAIL the window did not close"; failed=1; }

# The refused and out-of-scope writes left nothing; the permitted one wrote the bytes.
[ ! -e "$data/acl.txt" ] || { echo "FAIL a refused command wrote a file"; failed=1; }
[ ! -e /tmp/mirthwick-window-test.bin ] || { echo "FAIL a write outside the scope happened"; failed=1; }
[ ! -e "$data/EBWebView/x" ] || { echo "FAIL a write into the webview's data happened"; failed=1; }
bytes=$(od -An -tx1 "$data/收款码.png" 2>/dev/null | tr -d ' \n')
[ "$bytes" = "89504e4700ff" ] && echo "ok   written bytes" || { echo "FAIL written bytes: $bytes"; failed=1; }
bytes=$(od -An -tx1 "$out/picked/Mirthwick-收款码.png" 2>/dev/null | tr -d ' \n')
[ "$bytes" = "89504e47" ] && echo "ok   the picked file holds the bytes" || { echo "FAIL picked file: $bytes"; failed=1; }
head -c 8 "$out/window.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' \
  && echo "ok   screenshot is a PNG ($out/window.png)" || { echo "FAIL screenshot"; failed=1; }

# Second run, same folders: what the page stored is still there.
rm -rf "$out/picked" && mkdir -p "$out/picked/page"
echo a >"$out/picked/a.txt"; echo b >"$out/picked/b.txt"
xvfb-run -a "$exe" --phase second --shot "$out/window-second.png" --pick-dir "$out/picked" >"$out/second.txt" 2>"$out/second.err" || true
cat "$out/second.err" >&2
expect "$out/second.txt" local_storage '"kept"'
expect "$out/second.txt" bridge '"object/function"'
grep -qx CLOSED "$out/second.txt" || { echo "FAIL the second window did not close"; failed=1; }

exit "$failed"
