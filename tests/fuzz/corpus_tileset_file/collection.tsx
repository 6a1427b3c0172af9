<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="props" tilewidth="32" tileheight="32" tilecount="2" columns="0">
 <tile id="0"><image width="16" height="16" source="../images/tiles.png"/></tile>
 <tile id="3"><image width="16" height="16" source="../images/tiles.png"/>
  <objectgroup><object id="1" x="0" y="8" width="16" height="8"/></objectgroup></tile>
</tileset>
