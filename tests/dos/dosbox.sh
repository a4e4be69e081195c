# shellcheck shell=bash
# Sourced by the DOSBox tests: one headless DOSBox run of an autoexec file.
#   run_dosbox XMS AUTOEXEC WORK
# XMS is true or false (whether extended memory is offered); AUTOEXEC holds
# the [autoexec] section; the configuration is written to WORK/dosbox.conf
# and DOSBox's own messages are added to WORK/dosbox.log. A 386 at full
# speed with 32 MB, no EMS and no sound; the time-out keeps a program that
# hangs from holding the test.
run_dosbox() {
  cat > "$3/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=32
[cpu]
core=normal
cycles=max
[dos]
xms=$1
ems=false
umb=false
[mixer]
nosound=true
CONF
  cat "$2" >> "$3/dosbox.conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 400 \
    dosbox -conf "$3/dosbox.conf" -noconsole -exit >> "$3/dosbox.log" 2>&1 || true
}
