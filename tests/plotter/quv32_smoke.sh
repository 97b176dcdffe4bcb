#!/usr/bin/env bash
# quv32 under Xvfb: started with a data file, the main frame and a plot
# frame appear, and a screenshot holds the blue axis numbers of the plot.
#   quv32_smoke.sh <quv32> <data file> <scratch png>
# The screen is looked at once a second until the plot shows (at most 40 s),
# so that a slow start on a loaded machine does not fail the test.
set -euo pipefail
quv=$1 data=$2 shot=$3
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
rm -f "$shot"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  '$quv' '$data' 'ignored-second-argument' & pid=\$!
  for i in \$(seq 40); do
    sleep 1
    import -window root '$shot'
    [ \"\$(convert '$shot' -fill black +opaque 'rgb(0,0,255)' -format '%[fx:mean>0?1:0]' info:)\" = 1 ] && break
  done
  kill \$pid"
colours=$(convert "$shot" -format %k info:)
blue=$(convert "$shot" -fill black +opaque 'rgb(0,0,255)' -format '%[fx:mean>0?1:0]' info:)
echo "colours: $colours, blue present: $blue"
[ "$colours" -gt 4 ] && [ "$blue" = 1 ]
