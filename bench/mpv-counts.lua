-- Loaded into mpv by bench/engine.sh: at the end of the file, prints how many pictures
-- mpv's video output and decoder dropped, for the table beside our own counts.
mp.add_hook("on_unload", 50, function()
    io.stderr:write(string.format("= mpv_vo_drops %s\n= mpv_decoder_drops %s\n",
        mp.get_property("frame-drop-count") or "-1",
        mp.get_property("decoder-frame-drop-count") or "-1"))
end)
