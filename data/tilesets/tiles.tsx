<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="tiles" tilewidth="16" tileheight="16" tilecount="128" columns="16">
 <image source="../sprites/tiles.png" width="256" height="128"/>
 <tile id="0">
  <properties>
   <property name="name" value="ground_top_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="ground_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="ground_top_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="hard_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="wall_brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="lethal" type="bool" value="true"/>
   <property name="name" value="spikes"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="lethal" type="bool" value="true"/>
   <property name="name" value="lava_top"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="name" value="bridge"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="name" value="fence"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="name" value="flag_pole_top"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="name" value="pipe_top_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="name" value="pipe_top_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="name" value="ground_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="name" value="ground_fill"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="name" value="ground_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="name" value="castle_floor"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="lethal" type="bool" value="true"/>
   <property name="name" value="lava_fill"/>
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="name" value="flag_pole"/>
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="name" value="pipe_body_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="28">
  <properties>
   <property name="name" value="pipe_body_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="name" value="underground_top_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="name" value="underground_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="name" value="underground_top_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="name" value="underground_hard_block"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="name" value="underground_brick"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="43">
  <properties>
   <property name="name" value="pipe_side_mouth_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="44">
  <properties>
   <property name="name" value="pipe_side_body_top"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="48">
  <properties>
   <property name="name" value="underground_left"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="49">
  <properties>
   <property name="name" value="underground_fill"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="50">
  <properties>
   <property name="name" value="underground_right"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="59">
  <properties>
   <property name="name" value="pipe_side_mouth_bottom"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="60">
  <properties>
   <property name="name" value="pipe_side_body_bottom"/>
   <property name="solid" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="64">
  <properties>
   <property name="name" value="castle_battlement"/>
  </properties>
 </tile>
 <tile id="65">
  <properties>
   <property name="name" value="castle_brick"/>
  </properties>
 </tile>
 <tile id="66">
  <properties>
   <property name="name" value="castle_window"/>
  </properties>
 </tile>
 <tile id="67">
  <properties>
   <property name="name" value="castle_door_top"/>
  </properties>
 </tile>
 <tile id="68">
  <properties>
   <property name="name" value="castle_door"/>
  </properties>
 </tile>
 <tile id="80">
  <properties>
   <property name="name" value="hill_top_left"/>
  </properties>
 </tile>
 <tile id="81">
  <properties>
   <property name="name" value="hill_top_right"/>
  </properties>
 </tile>
 <tile id="82">
  <properties>
   <property name="name" value="hill_left"/>
  </properties>
 </tile>
 <tile id="83">
  <properties>
   <property name="name" value="hill_right"/>
  </properties>
 </tile>
 <tile id="84">
  <properties>
   <property name="name" value="hill_fill"/>
  </properties>
 </tile>
 <tile id="85">
  <properties>
   <property name="name" value="hill_spots"/>
  </properties>
 </tile>
 <tile id="86">
  <properties>
   <property name="name" value="bush_left"/>
  </properties>
 </tile>
 <tile id="87">
  <properties>
   <property name="name" value="bush"/>
  </properties>
 </tile>
 <tile id="88">
  <properties>
   <property name="name" value="bush_right"/>
  </properties>
 </tile>
 <tile id="96">
  <properties>
   <property name="name" value="cloud_top_left"/>
  </properties>
 </tile>
 <tile id="97">
  <properties>
   <property name="name" value="cloud_top"/>
  </properties>
 </tile>
 <tile id="98">
  <properties>
   <property name="name" value="cloud_top_right"/>
  </properties>
 </tile>
 <tile id="112">
  <properties>
   <property name="name" value="cloud_bottom_left"/>
  </properties>
 </tile>
 <tile id="113">
  <properties>
   <property name="name" value="cloud_bottom"/>
  </properties>
 </tile>
 <tile id="114">
  <properties>
   <property name="name" value="cloud_bottom_right"/>
  </properties>
 </tile>
</tileset>
