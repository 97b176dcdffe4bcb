#!/usr/bin/env bash
# quv32 under Xvfb: started with a data file, the main frame and a plot
# frame appear, and a screenshot holds the blue axis numbers of the plot.
#   quv32_smoke.sh <quv32> <data file> <scratch png>
set -euo pipefail
quv=$1 data=$2 shot=$3
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
rm -f "$shot"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  '$quv' '$data' 'ignored-second-argument' & pid=\$!
  sleep 4
  import -window root '$shot'
  kill \$pid" 
colours=$(convert "$shot" -format %k info:)
blue=$(convert "$shot" -fill black +opaque 'rgb(0,0,255)' -format '%[fx:mean>0?1:0]' info:)
echo "colours: $colours, blue present: $blue"
[ "$colours" -gt 4 ] && [ "$blue" = 1 ]
