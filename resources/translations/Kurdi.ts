<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ckb" sourcelanguage="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
</context>
<context>
    <name>Start</name>
    <message>
        <source>Close APP</source>
        <translation>داخستنی بەرنامەکە</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>بنکەدراوەی بەرنامەکە نەکرایەوە.</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation>ڕێکخستنەوەی بەرنامەکە</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>لە کاتی دەستگەیشتن بە بنکەدراوە هەڵەی %1 ڕوویدا.</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>هەڵەی %1 لە کاتی داگرتن لە %2</translation>
    </message>
</context>
</TS>
