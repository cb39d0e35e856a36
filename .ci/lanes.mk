# The lanes of a CI run, run at once by .ci/run: one per release, each running that release's
# checks one after the other, on the machine or in a fresh root, and one for each check that has
# a lane of its own. make -j runs the lanes side by side, so that one lane's waits on the disk and
# the mirror overlap another's computing, and --output-sync=target shows each lane's output
# whole, when it ends. LANES names the lanes; the variable of each lane's name holds its command.
# make's own jobserver does not reach the commands, whose builds choose their parallelism
# themselves.
.PHONY: all $(LANES)
all: $(LANES)
$(LANES):
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL $($@)
