# The lanes of a CI run, run at once by .ci/run: one per release, running that release's checks one
# after the other, and one for each lane of its own that the plan names. make -j runs them side by
# side, so that one lane's waits on the disk and the mirror overlap another's computing, and
# --output-sync=target shows each lane's output whole, when it ends. LANES names the lanes; the
# variable of each lane's name holds its command. Each lane's wall and processor time go to the
# run's record, RECORD. make's own jobserver does not reach the commands, whose builds choose
# their parallelism themselves.
SHELL := /bin/bash
.PHONY: all $(LANES)
all: $(LANES)
$(LANES):
	@TIMEFORMAT=$$'$@\tlane\t%0R\t%0U\t%0S'; { time env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL $($@) 2>&3; } 3>&2 2>>$(RECORD)
