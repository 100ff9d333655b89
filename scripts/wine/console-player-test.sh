#!/usr/bin/env bash
# The proctor console's evidence player in the Windows program under the
# Wine session, against the local exam service: signed in as the service's
# administrator, the proctor opens the active exam's console, selects its
# first examinee and expands the newest alert, whose evidence is the
# service's two demo videos (its test-pattern clip). Both download and open,
# and the first plays: a region inside its player is not blank and changes
# between two screenshots. The program is then closed while the clip plays
# and must end by itself with exit code 0, without a crash. Screenshots and
# the program's output are kept in <artefacts>; any QML warning fails the
# test.
# Usage: console-player-test.sh <state> <program> <service.json> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$(cd "$1" && pwd)
program=$2
service_info=$3
artefacts=$(mkdir -p "$4" && cd "$4" && pwd)
source "$here/env.sh" "$state"
title="Velqo"
bound=180
identifier=3234567890
status=0

fail() {
  echo "console-player-test: $*" >&2
  status=1
}

export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QUICK_BACKEND=software
rm -f "$artefacts"/*.png "$artefacts"/*.txt
cd "$(dirname "$program")"

admin=$(jq -r .adminUrl "$service_info")
session=$(service_call POST "${admin}sessions") || { echo "console-player-test: the exam service did not answer" >&2; exit 1; }
world=$(jq -r .id <<<"$session")
export EXAM_API_BASE_URL=$(jq -r .baseUrl <<<"$session")
service_log() { service_get "${admin}sessions/$world/log"; }

source "$here/program.sh"
forget_earlier_runs

# Where the host's window (1280 x 720) shows them, in a right-to-left
# window: the active exam's card in the catalogue, the first examinee's tile
# in the console, the newest alert in the examinee's pane, and, once that
# alert has expanded, the first evidence video (the one at the right) with
# its play button at its bottom right and a region well inside its frame.
exam_card=(955 290)
first_examinee=(950 208)
newest_alert=(680 455)
play_button=(819 576)
video_region=56x52+745+528

# The player's region of a screenshot.
video_of() { # <screenshot>
  convert "$1" -crop "$video_region" +repage "${1%.png}-video.png" 2>/dev/null
}

# Whether the player's region of a screenshot shows a picture: the test
# pattern has many colours, a blank frame one or two.
shows_picture() { # <screenshot>
  (($(identify -format '%k' "${1%.png}-video.png" 2>/dev/null || echo 0) > 16))
}

same_picture() { # <screenshot> <screenshot>
  [[ $(identify -format '%#' "${1%.png}-video.png" 2>/dev/null) == "$(identify -format '%#' "${2%.png}-video.png" 2>/dev/null)" ]]
}

step "starting the program ($artefacts/output.txt)"
if start_program "$artefacts/output.txt" "$program"; then
  sign_in "$identifier" "$artefacts/signin.png"
  if ((status == 0)); then
    # Each click waits for the data of the page it lands on, as a busy
    # machine may draw a page well before its list has arrived.
    step "opening the active exam's console ($artefacts/catalogue.png)"
    settled_screenshot "$artefacts/catalogue.png"
    click "${exam_card[@]}"
    wait_for_request "examinee list" '.method == "GET" and (.path | endswith("/group-users")) and .status == 200' 60
  fi
  if ((status == 0)); then
    step "selecting the first examinee ($artefacts/console.png)"
    settled_screenshot "$artefacts/console.png"
    click "${first_examinee[@]}"
    wait_for_request "examinee's alerts" '.method == "GET" and (.path | endswith("/reports/grouped")) and .query.groupBy == "severity" and .status == 200' 60
  fi
  if ((status == 0)); then
    step "expanding the newest alert ($artefacts/examinee.png)"
    settled_screenshot "$artefacts/examinee.png"
    click "${newest_alert[@]}"
    for id in 7001 7002; do
      wait_for_request "download of evidence video $id" \
        ".method == \"GET\" and .path == \"/storage/download/$id\" and .status == 200" 60 || break
    done
  fi
  if ((status == 0)); then
    # Opened, paused on its first frame.
    step "opening the evidence videos ($artefacts/videos.png)"
    sleep 2
    settled_screenshot "$artefacts/videos.png"
    video_of "$artefacts/videos.png"
    grep -q -F 'Evidence video' "$artefacts/output.txt" && fail "an evidence video failed (above, $artefacts/output.txt)"
    click "${play_button[@]}"
    # Two screenshots while it plays (the clip lasts three seconds) whose
    # player regions both show a picture and differ.
    step "playing the first video ($artefacts/playing-1.png, $artefacts/playing-2.png)"
    played=
    screenshot "$artefacts/playing-1.png"
    video_of "$artefacts/playing-1.png"
    deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
      sleep 0.2
      screenshot "$artefacts/playing-2.png"
      video_of "$artefacts/playing-2.png"
      if shows_picture "$artefacts/playing-1.png" && shows_picture "$artefacts/playing-2.png" &&
        ! same_picture "$artefacts/playing-1.png" "$artefacts/playing-2.png"; then
        played=1
        break
      fi
      mv "$artefacts/playing-2.png" "$artefacts/playing-1.png"
      mv "$artefacts/playing-2-video.png" "$artefacts/playing-1-video.png"
    done
    [[ -n $played ]] || fail "no changing picture in the player ($artefacts/playing-1.png, $artefacts/playing-2.png)"
  fi
  if ((status == 0)); then
    # Closed with the clip playing: once it has ended, play starts it again.
    step "closing the program with the video playing ($artefacts/closing.png)"
    screenshot "$artefacts/closing.png"
    video_of "$artefacts/closing.png"
    if same_picture "$artefacts/closing.png" "$artefacts/playing-2.png"; then
      click "${play_button[@]}"
      sleep 0.5
    fi
    close_program "$artefacts/output.txt" "$(basename "$program")"
  fi
fi

finish_walk console-player-test
