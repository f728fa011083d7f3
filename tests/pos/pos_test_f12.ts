<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>CPOS</name>
    <message>
        <source>F5</source>
        <translation>F12</translation>
    </message>
</context>
</TS>
