"""The shipped sounds are what the synthesiser writes, and each is a WAV file the decoder accepts."""

import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "make_sounds.py"
SHIPPED = ROOT / "content" / "Resources" / "Sounds"


class MakeSoundsTest(unittest.TestCase):
    def test_the_shipped_sounds_are_reproduced_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as folder:
            done = subprocess.run([sys.executable, str(SCRIPT), folder], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            made = sorted(p.name for p in Path(folder).iterdir())
            self.assertEqual(made, sorted(p.name for p in SHIPPED.glob("*.wav")))
            for name in made:
                with self.subTest(name=name):
                    self.assertEqual((Path(folder) / name).read_bytes(), (SHIPPED / name).read_bytes())

    def test_every_sound_is_short_mono_pcm(self):
        for path in sorted(SHIPPED.glob("*.wav")):
            with self.subTest(name=path.name), wave.open(str(path), "rb") as clip:
                self.assertEqual(clip.getnchannels(), 1)
                self.assertIn(clip.getsampwidth(), (1, 2))
                seconds = clip.getnframes() / clip.getframerate()
                self.assertGreater(seconds, 0.01)
                self.assertLessEqual(seconds, 8.0)
                self.assertLess(path.stat().st_size, 100_000)


if __name__ == "__main__":
    unittest.main()
