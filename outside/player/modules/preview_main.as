// The preview movie's frame: the host answers "onApplicationLoaded" with the quiz to play.
import tessaly.player.PreviewHost;

this.preview = new PreviewHost(this);
